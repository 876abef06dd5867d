// The play services of the desktop: sign-in, score reports and the leaderboard screen's pages,
// all from the online service (or the same service inside the game).
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <string>

// game
#include "screens/LeaderboardScreen.h"

// host
#include "host/online/ServiceClient.h"

namespace quorvex::desktop {

class ServicePlayServices : public LeaderboardSource {
  public:
    // online: the pages carry the player's friend code, which only an online service can use.
    ServicePlayServices(ServiceClient& client, bool online) : client_(client), online_(online) {}

    void signIn(std::function<void(bool)> done) { client_.signIn(std::move(done)); }
    // Fire and forget, as the game's reports are: one that fails is dropped. game: the replay of
    // the game that made a best score, for the service to verify; empty for none.
    void report(const std::string& board, std::int64_t score, const std::string& game = "");
    // The top 10, the player's entry and the friends' entries, asked for at once.
    void fetchBoard(const std::string& board,
                    std::function<void(std::optional<BoardPage>)> done) override;

  private:
    ServiceClient& client_;
    bool online_;
};

}  // namespace quorvex::desktop
