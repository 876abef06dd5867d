// Answers cross from a worker thread to the engine's through one locked list.
#include "host/online/ServiceConnection.h"

namespace quorvex::desktop {

// --- delivery -----------------------------------------------------------------------------------

void ServiceConnection::arrived(ServiceAnswer done, std::optional<ServiceResponse> response) {
    std::lock_guard lock(mutex_);
    arrived_.push_back([done = std::move(done), response = std::move(response)]() mutable {
        if (done) done(std::move(response));
    });
}

bool ServiceConnection::deliverAnswers() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(arrived_);
    }
    for (auto& answer : due) answer();  // an answer may send again: that one waits its turn
    return !due.empty();
}

void InProcessConnection::send(ServiceRequest request, ServiceAnswer done) {
    arrived(std::move(done), service_.handle(request));
}

// --- URLs ---------------------------------------------------------------------------------------

std::string serviceUrlProblem(const std::string& url) {
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return "wants an http:// or https:// URL";
    if (url.find_first_of(" \t\r\n") != std::string::npos) return "a URL holds no blanks";
    return {};
}

}  // namespace quorvex::desktop
