// A service that answers nonsense is one that cannot be reached: the game signs in to nothing,
// says so when the player logs in, and goes on. A small server of the test's own, on a free port
// of 127.0.0.1, gives each kind of nonsense to every request.
// standard library
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

// Answers every connection with the same bytes, then closes it.
class NonsenseServer {
  public:
    // Binds, listens and learns its port before the thread starts. If one of those steps fails,
    // url_ stays empty and no thread runs, so a test must check url() before using the server.
    explicit NonsenseServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still 0 from the braces above, so bind lets the system choose a free one.
        // getsockname then writes the chosen port back into address, in network byte order.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, shutdown then wakes a thread blocked in accept,
    // and join waits for it before the members it uses are destroyed. Destroying a thread that is
    // still joinable would end the whole test program.
    ~NonsenseServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (thread_.joinable()) thread_.join();
    }
    const std::string& url() const { return url_; }

  private:
    // Handles one connection at a time and returns when accept fails, which is what the destructor
    // brings about.
    void serve() {
        while (!stopping_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char request[8192];
            (void)!read(client, request, sizeof request);  // the request's head is enough
            // A write may take just part of the data, so the loop goes on from the bytes already
            // sent. The 5 MiB answer depends on this.
            for (std::size_t sent = 0; sent < answer_.size();) {
                const ssize_t n = write(client, answer_.data() + sent, answer_.size() - sent);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(client);
        }
    }
    std::string answer_;
    int listener_ = -1;
    std::string url_;
    // Atomic because the destructor sets it on the test's thread while serve() reads it on its
    // own.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Wraps a body in a correct HTTP response, so that the body alone is at fault. The length is
// counted in bytes: "<html>hello</html>" gives content-length 18.
std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
           std::to_string(body.size()) + "\r\nconnection: close\r\n\r\n" + body;
}

// The answer is the complete raw response, status line included; the name marks the case in
// failure messages.
struct Nonsense {
    const char* name;
    std::string answer;
};

class BadAnswers : public ScenarioTest {};

TEST_F(BadAnswers, AServiceThatAnswersNonsenseIsOneThatCannotBeReached) {
    // The cases fail at different depths: the protocol, the JSON syntax, the kinds of the values,
    // a missing field, the size (5,242,880 bytes) and the status code.
    const Nonsense cases[] = {
        {"not HTTP", "\x01\x02 nothing of the kind\r\n\r\n"},
        {"a body that is not JSON", ok("<html>hello</html>")},
        {"JSON of the wrong kinds", ok(R"({"token": 5, "player": {"id": 17}, "permissions": 3})")},
        {"a sign-in without a token", ok(R"({"player": {"id": "17", "name": "Ann"}})")},
        {"a body far beyond any answer", ok(std::string(5 * 1024 * 1024, '['))},
        {"an error status", "HTTP/1.1 503 Service Unavailable\r\ncontent-length: 0\r\n\r\n"},
    };
    for (const Nonsense& c : cases) {
        // A new server for each case; it stops at the end of the loop body, before the next one
        // starts.
        NonsenseServer server(c.answer);
        ASSERT_FALSE(server.url().empty());
        // The case's index, found from its address in the array, names a folder of its own ("0" to
        // "5"), so nothing stored in one case reaches the next.
        const fs::path data = dir / std::to_string(&c - cases);
        Outcome run = quorvex("--headless --lang en_US --data '" + data.string() + "' --online " +
                                  server.url() + " --script -",
                              "wait 0.2\npress Button_connect\nwait 0.2\ndump -\n");
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        std::vector<Json> dumps = parseDumps(run.out);
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        auto menu = widgetsOf(dumps[0].get(), "MainTurnLayer");
        // The sign-in button still showing means the answer was not taken as a sign-in, even where
        // it was valid JSON with a player in it.
        EXPECT_TRUE(json_is_true(json_object_get(menu["Button_signin"], "visible"))) << c.name;
        EXPECT_TRUE(
            json_is_false(json_object_get(json_object_get(dumps[0].get(), "social"), "open")))
            << c.name;
        json_t* toasts = json_object_get(dumps[0].get(), "toasts");
        ASSERT_EQ(json_array_size(toasts), 1u) << c.name;
        EXPECT_STREQ(json_string_value(json_object_get(json_array_get(toasts, 0), "text")),
                     "Internet connection failed!")
            << c.name;
    }
}

}  // namespace
}  // namespace quorvex::testing
