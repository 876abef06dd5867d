// quorvex-server run as its own process on a free port of 127.0.0.1.
#pragma once

// standard library
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// libraries
#include <sys/wait.h>
#include <unistd.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

// tests
#include "HttpClient.h"

namespace quorvex::server::testing {

class ServerProcess {
  public:
    // Starts the server over the store, with the options given, and waits for its
    // "listening on" line.
    explicit ServerProcess(const std::string& location, std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {QX_SERVER_BINARY, "--db", location, "--listen",
                                              "127.0.0.1:0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(QX_SERVER_BINARY, argv.data());
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256] = {};
        if (!fgets(line, sizeof line, output_))
            throw std::runtime_error("the server printed nothing");
        firstLine_ = line;
        const std::string prefix = "listening on 127.0.0.1:";
        if (firstLine_.rfind(prefix, 0) != 0) throw std::runtime_error("first line: " + firstLine_);
        port_ = static_cast<unsigned short>(std::stoi(firstLine_.substr(prefix.size())));
    }
    ~ServerProcess() {
        if (pid_ > 0) stop(SIGKILL);
        if (output_) fclose(output_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Sends the signal and waits for the process to end; returns its wait status.
    int stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    unsigned short port() const { return port_; }
    const std::string& firstLine() const { return firstLine_; }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string firstLine_;
    unsigned short port_ = 0;
};

}  // namespace quorvex::server::testing
