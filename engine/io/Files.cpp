// Search-path lookup and whole-file reads; the writable folder follows the XDG base directories.
#include "engine/io/Files.h"

// engine
#include "engine/base/Log.h"

// standard library
#include <cstdlib>
#include <fstream>
#include <system_error>

// system
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kiln {

namespace {

// Reads a regular file into a byte container; nullopt for a missing file, a folder or a short read.
template <class Container>
std::optional<Container> readWhole(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Container content(size, {});
    in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return content;
}

fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::current_path();
}

// The XDG rule: a relative or empty XDG_DATA_HOME is ignored.
fs::path defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / programName();
    return homeDir() / ".local" / "share" / programName();
}

}  // namespace

void Files::setSearchPaths(std::vector<fs::path> paths) {
    searchPaths_ = std::move(paths);
}

fs::path Files::fullPath(std::string_view name) const {
    if (name.empty()) return {};
    const fs::path relative(name);
    std::error_code error;
    if (relative.is_absolute()) return fs::exists(relative, error) ? relative : fs::path();
    for (const auto& dir : searchPaths_) {
        fs::path candidate = dir / relative;
        if (fs::exists(candidate, error)) return candidate;
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(std::string_view name) const {
    return readWhole<std::vector<std::uint8_t>>(fullPath(name));
}

std::optional<std::string> Files::readText(std::string_view name) const {
    return readWhole<std::string>(fullPath(name));
}

const fs::path& Files::writableDir() const {
    if (!writableDirReady_) {
        if (writableDir_.empty()) writableDir_ = defaultWritableDir();
        std::error_code error;
        fs::create_directories(writableDir_, error);
        if (error)
            logMessage("cannot create the data folder " + writableDir_.string() + ": " +
                       error.message());
        writableDirReady_ = true;
    }
    return writableDir_;
}

void Files::setWritableDir(fs::path dir) {
    writableDir_ = std::move(dir);
    writableDirReady_ = false;
}

}  // namespace kiln
