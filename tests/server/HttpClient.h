// A client of quorvex-server over HTTP/1.1 on one kept-alive connection of the loopback, for the
// tests and the load benchmark.
#pragma once

// standard library
#include <string>
#include <utility>  // before Boost 1.74's Asio, which uses std::exchange without it

// libraries
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

// tests
#include "Answer.h"

namespace quorvex::server::testing {

class HttpClient {
  public:
    explicit HttpClient(unsigned short port) : socket_(context_) {
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        socket_.set_option(boost::asio::ip::tcp::no_delay(true));
    }

    // Throws boost::system::system_error when the connection breaks.
    Answer send(const std::string& method, const std::string& target, const std::string& body = "",
                const std::string& token = "") {
        namespace http = boost::beast::http;
        http::request<http::string_body> request(http::string_to_verb(method), target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
        request.body() = body;
        request.prepare_payload();
        http::write(socket_, request);
        http::response<http::string_body> response;
        http::read(socket_, buffer_, response);
        return answerOf(response.result_int(), std::move(response.body()),
                        response[http::field::content_type] == "application/json");
    }

  private:
    boost::asio::io_context context_;
    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace quorvex::server::testing
