// A stand-in for the online service: a small server of the test's own, on a free port of
// 127.0.0.1, that gives each request the answer the test makes of it and keeps what was asked.
#pragma once

// standard library
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvex::testing {

// One request as it arrived: its first line ("POST /v1/sign-in HTTP/1.1") and its body.
struct FakeRequest {
    std::string line, body;
};

class FakeService {
  public:
    // answer: the whole HTTP answer's bytes for a request.
    using Answer = std::function<std::string(const FakeRequest&)>;
    explicit FakeService(Answer answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeService() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (thread_.joinable()) thread_.join();
    }
    const std::string& url() const { return url_; }
    std::vector<FakeRequest> requests() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return requests_;
    }

    // A 200 answer with a JSON body.
    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
               std::to_string(body.size()) + "\r\nconnection: close\r\n\r\n" + body;
    }

  private:
    void serve() {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            const FakeRequest request = readRequest(client);
            {
                std::lock_guard<std::mutex> hold(mutex_);
                requests_.push_back(request);
            }
            const std::string answer = answer_(request);
            for (std::size_t sent = 0; sent < answer.size();) {
                const ssize_t n = write(client, answer.data() + sent, answer.size() - sent);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(client);
        }
    }
    // The head, then as many bytes of body as its content-length says.
    static FakeRequest readRequest(int client) {
        std::string bytes;
        std::size_t headEnd = std::string::npos, wanted = 0;
        char buffer[8192];
        while (headEnd == std::string::npos || bytes.size() < headEnd + 4 + wanted) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != bytes.npos)
                if (const auto at = bytes.find("ontent-length: "); at < headEnd)
                    wanted = std::strtoul(bytes.c_str() + at + 15, nullptr, 10);
        }
        FakeRequest request;
        request.line = bytes.substr(0, bytes.find("\r\n"));
        if (headEnd != std::string::npos) request.body = bytes.substr(headEnd + 4);
        return request;
    }

    Answer answer_;
    int listener_ = -1;
    std::string url_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<FakeRequest> requests_;
};

}  // namespace quorvex::testing
