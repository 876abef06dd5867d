/*
 * Accepts TCP connections and answers HTTP requests with asynchronous handlers run by a group of
 * threads. State::accept gives each new socket to a Session and then arms itself again. A session
 * goes round from read to onRead, send, onWrite and back to read, until an error or an answer
 * without keep-alive ends it. Nothing lists the sessions: a pending handler's shared pointer is
 * what keeps one alive. All sessions call the one const Service, from several threads at once when
 * more than one runs. The constructor already listens; run then blocks until a signal stops the
 * context.
 */
#include "server/HttpListener.h"

// standard library
#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>  // before Boost 1.74's Asio, which uses std::exchange without it
#include <vector>

// libraries
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

// service
#include "server/Service.h"

namespace quorvex::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;

// One client connection: requests are read and answered one after the other (keep-alive).
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, const Service& service)
        : stream_(std::move(socket)), service_(service) {}

    // Needs a shared pointer to the session to exist already, so it cannot be called from the
    // constructor. A parser serves one message only, hence a new one each round, with its limits
    // set before any byte is read. The deadline is not renewed until the next call, so it covers
    // waiting, receiving and sending the answer together.
    void read() {
        parser_.emplace();
        parser_->body_limit(kMaxBodyBytes);
        parser_->header_limit(kMaxHeaderBytes);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

  private:
    void onRead(beast::error_code error, std::size_t) {
        // The rest of the body stays unread on the connection, so no further request could be
        // found there: the answer closes it.
        if (error == http::error::body_limit)
            return send(errorResponse(413, "body_too_large", "the body is over 256 KiB"), false,
                        11);
        // A request that breaks HTTP is answered; a closed, reset or idle connection is not.
        const bool brokenRequest =
            error && error.category() == make_error_code(http::error::bad_target).category() &&
            error != http::error::end_of_stream && error != http::error::partial_message;
        // Headers over the limit also end here, since that error is of the HTTP category; a
        // timeout is not and goes to close().
        if (brokenRequest)
            return send(errorResponse(400, "bad_request", "the request is not valid HTTP/1.1"),
                        false, 11);
        if (error) return close();
        http::request<http::string_body>& message = parser_->get();
        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            std::string name(field.name_string());
            // Names are lowercased so that lookups need one spelling: "Content-Type" becomes
            // "content-type". A repeated field keeps its last value. The unsigned char matters
            // because tolower is undefined for negative values.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            request.headers[std::move(name)] = std::string(field.value());
        }
        request.body = std::move(message.body());
        send(service_.handle(request), message.keep_alive(), message.version());
    }

    void send(const Response& answer, bool keepAlive, unsigned version) {
        // Starts afresh, so that no field of the previous answer remains. The version comes before
        // keep_alive, which chooses the Connection field by it, and prepare_payload comes last
        // because it takes the length from the finished body.
        response_ = {};
        response_.version(version);
        response_.result(static_cast<http::status>(answer.status));
        response_.set(http::field::content_type, answer.contentType);
        response_.keep_alive(keepAlive);
        response_.body() = answer.body;
        response_.prepare_payload();
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code error, std::size_t) {
        // Starting no new operation drops the last reference, which destroys the session and
        // closes its socket.
        if (error) return;
        if (!response_.keep_alive()) return close();
        read();
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream stream_;
    // Kept across requests: it may already hold the first bytes of the next one.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    // A member because async_write only refers to it; it must stay unchanged until onWrite.
    http::response<http::string_body> response_;
    const Service& service_;
};

}  // namespace

struct HttpListener::State {
    const Service& service;
    // Declared before the acceptor and the timer, which are built on it and must be destroyed
    // first.
    asio::io_context context;
    tcp::acceptor acceptor{context};
    asio::steady_timer pause{context};

    // After a failed accept (out of file descriptors, say) the next waits a little, so that the
    // listener does not spin while connections are refused.
    void accept() {
        // Each socket gets its own strand, so one connection's completion handlers never overlap
        // even with several threads running the context.
        acceptor.async_accept(asio::make_strand(context),
                              [this](beast::error_code error, tcp::socket socket) {
                                  if (error) {
                                      pause.expires_after(std::chrono::milliseconds(50));
                                      pause.async_wait([this](beast::error_code) { accept(); });
                                      return;
                                  }
                                  std::make_shared<Session>(std::move(socket), service)->read();
                                  accept();
                              });
    }
};

HttpListener::HttpListener(const Service& service, const std::string& host, std::uint16_t port)
    : state_(new State{service, {}}) {
    // The host must be a numeric address: no name is looked up, and anything else throws.
    const tcp::endpoint endpoint(asio::ip::make_address(host), port);
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol());
    // Has to be set before bind to have an effect on it.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
}

HttpListener::~HttpListener() = default;

std::uint16_t HttpListener::port() const {
    return state_->acceptor.local_endpoint().port();
}

void HttpListener::run(int threads) {
    asio::signal_set signals(state_->context, SIGINT, SIGTERM);
    // stop() makes every run() return without waiting for open connections; their pending
    // operations are abandoned.
    signals.async_wait([this](beast::error_code, int) { state_->context.stop(); });
    state_->accept();
    std::vector<std::thread> workers;
    // The calling thread is one of the number: 4 starts three workers, and 1 or less leaves the
    // caller alone.
    for (int i = 1; i < threads; ++i) workers.emplace_back([this] { state_->context.run(); });
    state_->context.run();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace quorvex::server
