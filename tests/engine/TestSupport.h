// Small helpers shared by engine tests: a temporary folder and a scoped environment variable.
#pragma once

// standard library
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// engine
#include "engine/base/Log.h"

namespace kiln::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "kiln") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Sets the engine's program name (the lead of its messages, the name of its data folder) for the
// lifetime of the object.
class ScopedProgramName {
  public:
    explicit ScopedProgramName(std::string name) : old_(programName()) {
        setProgramName(std::move(name));
    }
    ~ScopedProgramName() { setProgramName(old_); }
    ScopedProgramName(const ScopedProgramName&) = delete;
    ScopedProgramName& operator=(const ScopedProgramName&) = delete;

  private:
    std::string old_;
};

}  // namespace kiln::testing
