// The page's connection to a service at an http:// or https:// URL: each request goes out through
// the browser's fetch (web/page/library.js) and its answer comes back in a later turn of the
// browser's event loop, between frames, as the desktop's worker thread hands its answers over.
// The service must allow the page's origin (CORS) for the browser to hand the answer on.
// standard library
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

// libraries
#include <emscripten/emscripten.h>

// host
#include "host/online/ServiceConnection.h"

extern "C" {
// web/page/library.js: fetches and later calls quorvex_fetch_done(id, ...) once, whatever happens.
void quorvex_fetch(int id, const char* method, const char* url, const char* headers,
                   const char* body, int bodyLength, int timeoutMilliseconds, int longestAnswer);
}

namespace quorvex::desktop {
namespace {

constexpr int kAnswerMilliseconds = 5000;
constexpr int kLongestAnswer = 4 * 1024 * 1024;

class FetchConnection;
FetchConnection* current = nullptr;  // the page's one connection, which the answers come to

class FetchConnection : public ServiceConnection {
  public:
    FetchConnection(std::string baseUrl, std::function<void()> wake)
        : base_(std::move(baseUrl)), wake_(std::move(wake)) {
        while (base_.ends_with('/')) base_.pop_back();
        current = this;
    }
    // Answers still on their way find no connection and are dropped.
    ~FetchConnection() override {
        if (current == this) current = nullptr;
    }

    void send(ServiceRequest request, ServiceAnswer done) override {
        const int id = ++lastId_;
        waiting_.emplace(id, std::move(done));
        std::string headers;  // "name: value" lines
        for (const auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
        const std::string url = base_ + request.target;
        quorvex_fetch(id, request.method.c_str(), url.c_str(), headers.c_str(), request.body.data(),
                      static_cast<int>(request.body.size()), kAnswerMilliseconds, kLongestAnswer);
    }

    void answered(int id, std::optional<ServiceResponse> response) {
        const auto waiting = waiting_.find(id);
        if (waiting == waiting_.end()) return;
        ServiceAnswer done = std::move(waiting->second);
        waiting_.erase(waiting);
        arrived(std::move(done), std::move(response));
        if (wake_) wake_();
    }

  private:
    std::string base_;
    std::function<void()> wake_;
    int lastId_ = 0;
    std::unordered_map<int, ServiceAnswer> waiting_;
};

}  // namespace

std::unique_ptr<ServiceConnection> connectToService(std::string baseUrl,
                                                    std::function<void()> wake) {
    return std::make_unique<FetchConnection>(std::move(baseUrl), std::move(wake));
}

}  // namespace quorvex::desktop

extern "C" {

// An answer from library.js: status 0 when the service could not be reached (a network error, a
// refused origin, a timeout or an answer over the limit).
EMSCRIPTEN_KEEPALIVE void quorvex_fetch_done(int id, int status, const char* contentType,
                                             const char* body, int bodyLength) {
    using namespace quorvex::desktop;
    if (!current) return;
    if (status == 0) {
        current->answered(id, std::nullopt);
        return;
    }
    ServiceResponse response;
    response.status = status;
    response.contentType = contentType ? contentType : "";
    response.body.assign(body, static_cast<std::size_t>(bodyLength));
    current->answered(id, std::move(response));
}

}  // extern "C"
