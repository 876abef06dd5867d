// Each service the device talks to has a key of its own: a service never sees the key of another.
#include "host/online/ServiceSession.h"

// standard library
#include <cstdio>

// libraries
#include <zlib.h>

// engine
#include "engine/base/Log.h"

// the service
#include "server/Service.h"

namespace quorvex::desktop {

namespace {

// A connection to a service that is not there: every request is unreachable.
class NoConnection : public ServiceConnection {
  public:
    void send(ServiceRequest, ServiceAnswer done) override {
        arrived(std::move(done), std::nullopt);
    }
};

std::string keyNameFor(const std::string& url) {
    if (url.empty()) return "in-process";
    char name[16];
    std::snprintf(
        name, sizeof name, "%08lx",
        crc32(0, reinterpret_cast<const Bytef*>(url.data()), static_cast<uInt>(url.size())));
    return name;
}

}  // namespace

ServiceSession::ServiceSession(const std::string& url, const std::filesystem::path& dataFolder,
                               std::function<void()> wake, server::SqliteJournal journal)
    : online_(!url.empty()), keyFolder_(dataFolder / "service-keys"), keyName_(keyNameFor(url)) {
    if (online_) {
        connection_ = connectToService(url, std::move(wake));
    } else {
        const std::filesystem::path file = dataFolder / "service.sqlite";
        try {
            store_ = server::openSqliteStore(file.string(), 1, journal);  // one thing at a time
            service_ = std::make_unique<server::Service>(*store_);
            connection_ = std::make_unique<InProcessConnection>(*service_);
        } catch (const std::exception& e) {
            kiln::logMessage("the leaderboards are off: cannot open " + file.string() + ": " +
                             e.what());
            connection_ = std::make_unique<NoConnection>();
        }
    }
    client_ = std::make_unique<ServiceClient>(*connection_, keyFolder_ / (keyName_ + ".key"));
    if (online_) {
        deals_ = std::make_unique<ServiceDeals>(*client_);
        unverified_ =
            std::make_unique<UnverifiedBests>(keyFolder_ / (keyName_ + ".unverified.json"));
    }
    playServices_ =
        std::make_unique<ServicePlayServices>(*client_, deals_.get(), unverified_.get());
}

ServiceSession::~ServiceSession() = default;

}  // namespace quorvex::desktop
