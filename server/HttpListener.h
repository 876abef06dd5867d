// The service behind HTTP/1.1 (Boost.Beast on Boost.Asio): connections are served asynchronously
// on a few threads, each request is run through the Service on the thread that read it.
#pragma once

// standard library
#include <cstdint>
#include <memory>
#include <string>

namespace quorvex::server {

class Service;

class HttpListener {
  public:
    // Binds at once (port 0: a free port); throws std::runtime_error when it cannot.
    HttpListener(const Service& service, const std::string& host, std::uint16_t port);
    ~HttpListener();

    std::uint16_t port() const;
    // Serves on `threads` threads until SIGINT or SIGTERM.
    void run(int threads);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quorvex::server
