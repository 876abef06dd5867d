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

// An X display for the suite: the one in DISPLAY, or a private Xvfb started for it and stopped
// after it. Xvfb picks a free display number itself, so parallel runs do not collide.
class XDisplay {
  public:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";

    void start() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            name_ = display;
            return;
        }
        if (access(kXvfb, X_OK) != 0) return;
        int ready[2];
        if (pipe(ready) != 0) return;
        std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {kXvfb, "-displayfd",  fd,          "-screen",
                                         "0",   "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        bool spawned = posix_spawn(&pid, kXvfb, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned) xvfb_ = pid;
        // Xvfb writes its display number once it accepts connections (or closes on failure).
        std::string number;
        char c = 0;
        while (spawned && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        setenv("DISPLAY", name_.c_str(), 1);
    }

    void stop() {
        if (!xvfb_) return;
        kill(*xvfb_, SIGTERM);
        waitpid(*xvfb_, nullptr, 0);
        xvfb_.reset();
        unsetenv("DISPLAY");
    }

    bool available() const { return !name_.empty(); }
    bool isOurs() const { return xvfb_.has_value(); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::optional<pid_t> xvfb_;
};

}  // namespace kiln::testing
