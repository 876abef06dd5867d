// The desktop's connection to a service at an http:// or https:// URL, over libcurl on a worker
// thread of its own.
#pragma once

// standard library
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// host
#include "host/online/ServiceConnection.h"

namespace quorvex::desktop {

class HttpConnection : public ServiceConnection {
  public:
    // wake: called on the worker thread after each answer, so that a sleeping frame loop looks.
    HttpConnection(std::string baseUrl, std::function<void()> wake);
    // Drops the requests still queued and waits for the one under way (at most its 5 s).
    ~HttpConnection() override;
    void send(ServiceRequest request, ServiceAnswer done) override;
    void settle() override;

  private:
    struct Job {
        ServiceRequest request;
        ServiceAnswer done;
    };
    void work();
    std::optional<ServiceResponse> perform(const ServiceRequest& request) const;

    std::string base_;
    std::function<void()> wake_;
    std::mutex queueMutex_;
    std::condition_variable queued_, idle_;
    std::deque<Job> jobs_;
    int unanswered_ = 0;  // sent and not yet arrived
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace quorvex::desktop
