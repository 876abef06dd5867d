// How the desktop's play services and social kit reach the online service: requests go out and
// their answers come back on the engine's thread, between frames, never while the game waits.
#pragma once

// standard library
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// the service's seam
#include "server/Service.h"

namespace quorvex::desktop {

using ServiceRequest = server::Request;
using ServiceResponse = server::Response;
// Nothing: the service could not be reached (or did not answer in time).
using ServiceAnswer = std::function<void(std::optional<ServiceResponse>)>;

class ServiceConnection {
  public:
    virtual ~ServiceConnection() = default;
    virtual void send(ServiceRequest request, ServiceAnswer done) = 0;
    // Waits until every request sent so far has its answer in: the headless runner's frames are
    // not real time, so it lets each answer arrive by the next frame and runs the same way each
    // time. A window never waits.
    virtual void settle() {}
    // Runs the answers that have arrived, on the calling (engine) thread; true when there were any.
    bool deliverAnswers();

  protected:
    void arrived(ServiceAnswer done, std::optional<ServiceResponse> response);  // any thread

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> arrived_;
};

// The service inside the game: each request is answered at once and delivered between frames,
// like every other answer, so that a run is the same every time.
class InProcessConnection : public ServiceConnection {
  public:
    explicit InProcessConnection(const server::Service& service) : service_(service) {}
    void send(ServiceRequest request, ServiceAnswer done) override;

  private:
    const server::Service& service_;
};

// The connection to the service at an http:// or https:// URL: libcurl on a worker thread on the
// desktop (host/online/HttpConnection.cpp), the browser's fetch in a page
// (host/online/FetchConnection.cpp). A request that gets no connection within 2 s, or no whole
// answer within 5 s, is unreachable. wake: called after each answer, so that a sleeping frame loop
// looks.
std::unique_ptr<ServiceConnection> connectToService(std::string baseUrl,
                                                    std::function<void()> wake);

// "" when url is an http:// or https:// URL the connection can use, else the problem.
std::string serviceUrlProblem(const std::string& url);

}  // namespace quorvex::desktop
