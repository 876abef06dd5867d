// The play services of the desktop: sign-in, score reports and the leaderboard screen's pages,
// all from the online service (or the same service inside the game).
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// game
#include "core/GameRecord.h"
#include "screens/LeaderboardScreen.h"

// host
#include "host/online/ServiceClient.h"
#include "host/online/ServiceDeals.h"
#include "host/online/UnverifiedBests.h"

namespace quorvex::desktop {

class ServicePlayServices : public LeaderboardSource {
  public:
    // deals: the online service's deals held ahead, and unverified: the bests made without one
    // (both null for the in-process service, whose scores never leave the device). The pages of
    // an online service carry the player's friend code, which only it can use.
    ServicePlayServices(ServiceClient& client, ServiceDeals* deals, UnverifiedBests* unverified)
        : client_(client), deals_(deals), unverified_(unverified) {}

    // Signs in, then asks for the deals to hold.
    void signIn(std::function<void(bool)> done);
    // Fire and forget, as the game's reports are. game: the record of the game that made a best
    // score; online, a best goes to be verified only with a dealt game's record,
    // and is otherwise kept on the device as unverified, as is one the service refuses (a deal
    // that expired, say). One that does not reach the service goes again at the next sign-in.
    void reportBest(const std::string& board, std::uint32_t score,
                    const std::optional<model::GameRecord>& game);
    // A count (the games played), which goes without a game.
    void reportCount(const std::string& board, std::uint32_t count);
    // The top 10, the player's entry and the friends' entries, asked for at once.
    void fetchBoard(const std::string& board,
                    std::function<void(std::optional<BoardPage>)> done) override;

  private:
    bool online() const { return unverified_ != nullptr; }
    void send(const std::string& board, json_t* body, ServiceAnswer answered);

    ServiceClient& client_;
    ServiceDeals* deals_;
    UnverifiedBests* unverified_;
};

}  // namespace quorvex::desktop
