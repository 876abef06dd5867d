// The online service as one run of the game meets it: at --online URL over HTTP, or the same
// service inside the game over an SQLite file in the data folder. It holds the connection, the
// player's sign-in and the play services built on them.
#pragma once

// standard library
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// host
#include "host/online/ServiceClient.h"
#include "host/online/ServiceDeals.h"
#include "host/online/ServicePlayServices.h"
#include "host/online/UnverifiedBests.h"

// the service
#include "server/Store.h"

namespace quorvex::server {
class Service;
}  // namespace quorvex::server

namespace quorvex::desktop {

class ServiceSession {
  public:
    // url empty: the in-process service over dataFolder/"service.sqlite", committing through
    // journal. wake: called from the connection's worker thread when an answer has arrived.
    ServiceSession(const std::string& url, const std::filesystem::path& dataFolder,
                   std::function<void()> wake,
                   server::SqliteJournal journal = server::SqliteJournal::writeAheadLog);
    ~ServiceSession();

    bool online() const { return online_; }
    ServiceConnection& connection() { return *connection_; }
    ServiceClient& client() { return *client_; }
    ServicePlayServices& playServices() { return *playServices_; }
    // The deals held ahead: online only (the in-process service deals none).
    ServiceDeals* deals() { return deals_.get(); }
    std::filesystem::path loginFile() const { return keyFolder_ / (keyName_ + ".login"); }

  private:
    bool online_;
    std::filesystem::path keyFolder_;
    std::string keyName_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::Service> service_;
    std::unique_ptr<ServiceConnection> connection_;
    std::unique_ptr<ServiceClient> client_;
    std::unique_ptr<ServiceDeals> deals_;
    std::unique_ptr<UnverifiedBests> unverified_;
    std::unique_ptr<ServicePlayServices> playServices_;
};

}  // namespace quorvex::desktop
