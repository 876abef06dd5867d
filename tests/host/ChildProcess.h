// A program run as a child process of the test, with its standard error kept in a file, and
// stopped with the test however the test ends.
#pragma once

// standard library
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// system
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvex::testing {

class ChildProcess {
  public:
    // Starts argv[0] with the test's environment, these variables ("NAME=value") set in it.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 const std::filesystem::path& stderrFile) {
        std::vector<std::string> env(extraEnv);
        const auto isSet = [&extraEnv](std::string_view variable) {
            const std::string_view name = variable.substr(0, variable.find('=') + 1);
            return std::any_of(extraEnv.begin(), extraEnv.end(),
                               [name](const std::string& e) { return e.starts_with(name); });
        };
        for (char** e = environ; *e; ++e)
            if (!isSet(*e)) env.emplace_back(*e);
        std::vector<char*> args, vars;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
        args.push_back(nullptr);
        vars.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = 0;
        if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data()) == 0)
            pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (running()) kill(SIGKILL);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // True while the process has not ended (reaps it once it has).
    bool running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    // Sends the signal and waits for the end; the wait status.
    int kill(int signal) {
        if (running()) {
            ::kill(pid_, signal);
            int status = 0;
            waitpid(pid_, &status, 0);
            status_ = status;
        }
        return status_.value_or(-1);
    }
    // Waits up to timeout for the process to end by itself; its wait status, or none.
    std::optional<int> awaitExit(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace quorvex::testing
