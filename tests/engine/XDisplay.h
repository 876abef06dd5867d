// An X display for window tests: the one in DISPLAY, or a private Xvfb started for the suite.
#pragma once

// standard library
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// system
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiln::testing {

// A private Xvfb, stopped with its owner. Xvfb picks a free display number itself, so parallel
// runs do not collide.
class Xvfb {
  public:
    static constexpr const char* kBinary = "/usr/bin/Xvfb";

    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { stop(); }

    static bool installed() { return access(kBinary, X_OK) == 0; }

    // Starts one with a screen of that geometry ("1024x768x24") and waits until it accepts
    // connections; its display name (":3"), or "" when it could not start.
    std::string start(const std::string& screen) {
        if (!installed()) return "";
        int ready[2];
        if (pipe(ready) != 0) return "";
        std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {kBinary, "-displayfd", fd,          "-screen",
                                         "0",     screen,       "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        bool spawned = posix_spawn(&pid, kBinary, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned) pid_ = pid;
        // Xvfb writes its display number once it accepts connections (or closes on failure).
        std::string number;
        char c = 0;
        while (spawned && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        return number.empty() ? "" : ":" + number;
    }

    void stop() {
        if (!pid_) return;
        kill(*pid_, SIGTERM);
        waitpid(*pid_, nullptr, 0);
        pid_.reset();
    }

    bool running() const { return pid_.has_value(); }

  private:
    std::optional<pid_t> pid_;
};

// An X display for the suite: the one in DISPLAY, or a private Xvfb started for it and stopped
// after it.
class XDisplay {
  public:
    static constexpr const char* kXvfb = Xvfb::kBinary;

    void start() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            name_ = display;
            return;
        }
        name_ = xvfb_.start("1024x768x24");
        if (!name_.empty()) setenv("DISPLAY", name_.c_str(), 1);
    }

    void stop() {
        if (!xvfb_.running()) return;
        xvfb_.stop();
        unsetenv("DISPLAY");
    }

    bool available() const { return !name_.empty(); }
    bool isOurs() const { return xvfb_.running(); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    Xvfb xvfb_;
};

}  // namespace kiln::testing
