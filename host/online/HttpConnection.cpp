// Answers go back through ServiceConnection's locked list, from the worker thread.
#include "host/online/HttpConnection.h"

// standard library
#include <cctype>
#include <memory>

// host
#include "host/online/CurlLibrary.h"

namespace quorvex::desktop {

namespace {
// Carries requests to the service one at a time, so that a slow answer holds up the worker thread
// and not the caller. send queues a job, work takes the jobs in order, perform runs the transfer
// with collect and collectHeader as its callbacks, and arrived receives the result. queueMutex_
// guards the queue, the count of unanswered requests and the stop flag, and is not held during a
// transfer.
constexpr long kConnectMilliseconds = 2000, kAnswerMilliseconds = 5000;
constexpr std::size_t kLongestAnswer = 4 * 1024 * 1024;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* sink) {
    auto* body = static_cast<std::string*>(sink);
    // Returning fewer bytes than offered makes libcurl fail the transfer, so perform gives no
    // response rather than a cut one. With 4,190,000 bytes held, a block of 16,384 would make
    // 4,206,384, over the limit of 4,194,304.
    if (body->size() + size * count > kLongestAnswer) return 0;  // stops the transfer
    body->append(data, size * count);
    return size * count;
}

// libcurl passes one header line per call, line ending included. "Content-Type: text/html\r\n"
// matches in any letter case and leaves "text/html". Other lines are still reported as consumed,
// or the transfer would stop.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* sink) {
    std::string line(data, size * count);
    const std::string name = "content-type:";
    if (line.size() > name.size()) {
        std::string lower = line.substr(0, name.size());
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name) {
            std::string value = line.substr(name.size());
            const auto first = value.find_first_not_of(" \t");
            const auto last = value.find_last_not_of(" \t\r\n");
            *static_cast<std::string*>(sink) =
                first == std::string::npos ? "" : value.substr(first, last - first + 1);
        }
    }
    return size * count;
}
}  // namespace

std::unique_ptr<ServiceConnection> connectToService(std::string baseUrl,
                                                    std::function<void()> wake) {
    return std::make_unique<HttpConnection>(std::move(baseUrl), std::move(wake));
}

HttpConnection::HttpConnection(std::string baseUrl, std::function<void()> wake)
    : base_(std::move(baseUrl)), wake_(std::move(wake)) {
    while (base_.ends_with('/')) base_.pop_back();
    // Started last: the worker reads base_ without a lock, so the trailing slashes must be gone by
    // now.
    worker_ = std::thread([this] { work(); });
}

HttpConnection::~HttpConnection() {
    {
        // Without the lock, the flag could change between the worker's check and its sleep; the
        // notification would be lost and join would never return.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    worker_.join();
}

void HttpConnection::send(ServiceRequest request, ServiceAnswer done) {
    {
        std::lock_guard lock(queueMutex_);
        jobs_.push_back({std::move(request), std::move(done)});
        // Counted under the same lock as the push, so settle cannot see a queued job with a count
        // of zero.
        ++unanswered_;
    }
    queued_.notify_one();
}

void HttpConnection::settle() {
    std::unique_lock lock(queueMutex_);
    idle_.wait(lock, [this] { return unanswered_ == 0; });
}

void HttpConnection::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The count drops only after arrived has the answer, so when settle returns the answers
        // have been handed over, though wake_ may still be to come.
        arrived(std::move(job.done), perform(job.request));
        {
            std::lock_guard lock(queueMutex_);
            --unanswered_;
        }
        idle_.notify_all();
        if (wake_) wake_();
    }
}

// Gives nullopt when no complete answer came. An HTTP error such as 404 is still a response, with
// its status set, because libcurl counts that transfer as a success.
std::optional<ServiceResponse> HttpConnection::perform(const ServiceRequest& request) const {
    const CurlLibrary* library = curlLibrary();
    if (!library) return std::nullopt;
    const CurlLibrary& lib = *library;
    std::unique_ptr<CURL, decltype(lib.easyCleanup)> curl(lib.easyInit(), lib.easyCleanup);
    if (!curl) return std::nullopt;
    CURL* c = curl.get();
    const std::string url = base_ + request.target;
    ServiceResponse response;
    response.contentType.clear();
    lib.easySetopt(c, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would be unsafe off the main
    // thread.
    lib.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectMilliseconds);
    lib.easySetopt(c, CURLOPT_TIMEOUT_MS, kAnswerMilliseconds);
    lib.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easySetopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        // libcurl keeps this pointer without copying the bytes, so the request must outlive the
        // transfer. The explicit size lets the body hold zero bytes.
        lib.easySetopt(c, CURLOPT_POSTFIELDS, request.body.data());
        lib.easySetopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = lib.slistAppend(headers, (name + ": " + value).c_str());
    // The list is not copied by libcurl either; this owner keeps it alive until after easyPerform.
    std::unique_ptr<curl_slist, decltype(lib.slistFreeAll)> headerList(headers, lib.slistFreeAll);
    lib.easySetopt(c, CURLOPT_HTTPHEADER, headers);
    lib.easySetopt(c, CURLOPT_WRITEFUNCTION, collect);
    lib.easySetopt(c, CURLOPT_WRITEDATA, &response.body);
    lib.easySetopt(c, CURLOPT_HEADERFUNCTION, collectHeader);
    lib.easySetopt(c, CURLOPT_HEADERDATA, &response.contentType);
    if (lib.easyPerform(c) != CURLE_OK) return std::nullopt;
    long status = 0;
    lib.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}  // namespace quorvex::desktop
