// The server killed (SIGKILL) in the middle of a load of reports and sign-ins, then started again
// on the same store: every acknowledged report and sign-in is there, and every row is whole.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <sqlite3.h>

// tests
#include "RecordedGames.h"
#include "ServerProcess.h"
#include "StoreFixture.h"

namespace quorvex::server::testing {
namespace {

// Checks that whatever the server acknowledged outlives a SIGKILL, once per kind of store. A first
// server signs in the players; each round then loads a new server from several threads, kills it,
// and starts another on the same store to compare its answers with the clients' tallies. A request
// cut off by the kill may or may not have been stored, but an answered one must be. Tallies,
// tokens and store carry over, so later rounds recheck what earlier ones saved.
constexpr int kClients = 4;
constexpr int kPlayersPerClient = 3;
constexpr int kRounds = 3;

// The stored value must lie between the sent and acknowledged figures: with count 7 sent and only
// 6 acknowledged at the kill, the board may hold 6 or 7, but not 5 or 8.
struct TrackedPlayer {
    std::string id, token;
    int reports = 0;
    // The highest score sent and acknowledged on each board.
    long long sentBest = 0, acknowledgedBest = 0, sentCount = 0, acknowledgedCount = 0;
};

// One client's share of the load: its players are dealt games, report them and their
// games-played count 1, 2, 3 ..., and every so often a new device signs in.
struct ClientLoad {
    std::vector<TrackedPlayer> players;
    std::map<std::string, std::string> signedIn;  // device key to player id, acknowledged
    // Carries on across rounds, so a key isn't tried twice even when its sign-in went unanswered:
    // if that one had been stored, a repeat would get 200, not 201, and go unrecorded.
    int devices = 0;

    void run(unsigned short port, int client, const std::atomic<bool>& stop) {
        try {
            HttpClient http(port);
            for (std::size_t turn = 0; !stop; ++turn) {
                TrackedPlayer& player = players[turn % players.size()];
                const std::string scores = "/v2/players/" + player.id + "/scores/";
                const Answer dealt = http.send("POST", "/v2/players/" + player.id + "/deals",
                                               R"({"mode": "one_player"})", player.token);
                if (dealt.status != 201) throw std::runtime_error(dealt.body);
                const RecordedGame game =
                    playDealtGame(model::Mode::OnePlayer,
                                  static_cast<std::uint32_t>(dealt.number("deal", "seed")),
                                  dealt.text("deal", "game_id"));
                // Raised before the score is sent, so a kill during that request uses the number
                // up: after a count of 6, the next one sent is 8.
                ++player.reports;
                player.sentBest = std::max(player.sentBest, game.score);
                send(http, scores + "qvx_leaderboard_one_player",
                     "{\"score\": " + std::to_string(game.score) + ", \"game_id\": \"" +
                         *game.record.gameId + "\", \"game\": " + game.json + "}",
                     player.token);
                // Reached only once send has read a 200. Done before the request, this would claim
                // a score the server may not have stored.
                player.acknowledgedBest = std::max(player.acknowledgedBest, game.score);
                player.sentCount = player.reports;
                send(http, scores + "qvx_leaderboard_games_played",
                     "{\"score\": " + std::to_string(player.reports) + "}", player.token);
                player.acknowledgedCount = player.reports;
                if (turn % 10 == 0) {
                    const std::string key = "kill-device-" + std::to_string(client) + "-" +
                                            std::to_string(devices++) + "-0123456789";
                    const Answer answer =
                        http.send("POST", "/v1/sign-in", "{\"device_key\": \"" + key + "\"}");
                    if (answer.status == 201) signedIn[key] = answer.text("player", "id");
                }
            }
        } catch (const boost::system::system_error&) {
            // the server was killed: what was not answered was not acknowledged
        }
    }

    // Returning normally is the acknowledgement the tallies rely on. Any other status throws a
    // plain std::runtime_error, which run's handler for broken connections doesn't catch, so a
    // refusal isn't mistaken for the kill.
    static void send(HttpClient& http, const std::string& target, const std::string& body,
                     const std::string& token) {
        const Answer answer = http.send("POST", target, body, token);
        if (answer.status != 200) throw std::runtime_error(answer.body);
    }
};

void expectWholeSqliteFile(const std::string& path) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database that would
    // pass. Write access lets SQLite roll back a journal left by the killed process.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
}

class KillTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KillTest, NoAcknowledgedReportOrSignInIsLostAndNoRowIsHalfWritten) {
    StorePlace place(GetParam());
    // Sized once: each thread works on its own element without a lock, and the checks read them
    // only after the joins.
    std::vector<ClientLoad> loads(kClients);
    {
        ServerProcess server(place.location(), {"--trust-game-times"});
        HttpClient http(server.port());
        for (int c = 0; c < kClients; ++c)
            for (int p = 0; p < kPlayersPerClient; ++p) {
                const std::string key =
                    "kill-player-" + std::to_string(c) + "-" + std::to_string(p) + "-0123456789";
                const Answer answer =
                    http.send("POST", "/v1/sign-in", "{\"device_key\": \"" + key + "\"}");
                loads[c].players.push_back({answer.text("player", "id"), answer.text("token")});
            }
    }
    // Seeded from the first letter of the store kind, so each kind repeats the same series of
    // delays, 200 to 599 ms, on every run.
    std::mt19937 random(GetParam()[0]);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerProcess server(place.location(), {"--trust-game-times"});
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] { loads[c].run(server.port(), c, stop); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 400));
        // The kill comes before the flag is set, so clients are still sending when the server
        // dies; the other way round they could finish their turns first.
        const int status = server.stop(SIGKILL);
        stop = true;
        for (std::thread& client : clients) client.join();
        // Placed after the joins: a failed ASSERT returns from the test, and destroying a joinable
        // std::thread terminates the program.
        ASSERT_TRUE(WIFSIGNALED(status));
        if (std::string(GetParam()) == "sqlite") expectWholeSqliteFile(place.location());

        ServerProcess restarted(place.location(), {"--trust-game-times"});
        HttpClient http(restarted.port());
        long long acknowledged = 0;
        for (const ClientLoad& load : loads) {
            for (const TrackedPlayer& player : load.players) {
                acknowledged += player.acknowledgedCount;
                const auto expectBetween = [&](const char* board, long long low, long long high) {
                    const Answer entry = http.send(
                        "GET", std::string("/v1/leaderboards/") + board + "/players/" + player.id,
                        "", player.token);
                    // A player without an entry counts as 0, which passes only if no score was
                    // acknowledged.
                    const long long score =
                        json_is_null(entry.at("entry")) ? 0 : entry.number("entry", "score");
                    EXPECT_GE(score, low) << board << " " << entry.body;
                    EXPECT_LE(score, high) << board << " " << entry.body;
                };
                expectBetween("qvx_leaderboard_one_player", player.acknowledgedBest,
                              player.sentBest);
                expectBetween("qvx_leaderboard_games_played", player.acknowledgedCount,
                              player.sentCount);
            }
            for (const auto& [key, id] : load.signedIn) {
                const Answer again =
                    http.send("POST", "/v1/sign-in", "{\"device_key\": \"" + key + "\"}");
                // 200 means the account was found; a lost one would be created anew and answered
                // with 201.
                EXPECT_EQ(again.status, 200) << key;
                EXPECT_EQ(again.text("player", "id"), id) << key;
            }
        }
        // With nothing acknowledged the lower bounds are all 0, and the comparisons above would
        // hold even for an empty store.
        EXPECT_GT(acknowledged, 0) << "the load never got going";
        // Every row on the board is a whole one: a known player, a score that player sent.
        const TrackedPlayer& any = loads[0].players[0];
        const Answer top = http.send("GET", "/v1/leaderboards/qvx_leaderboard_one_player?limit=100",
                                     "", any.token);
        // Twelve: devices signed in during the load report no scores and stay off the board. Each
        // client must therefore get through its three players before the first kill.
        EXPECT_EQ(top.number("count"), kClients * kPlayersPerClient) << top.body;
        for (std::size_t i = 0; i < json_array_size(top.at("entries")); ++i) {
            const int at = static_cast<int>(i);
            EXPECT_EQ(top.text("entries", at, "player", "name").rfind("Player ", 0), 0u);
            EXPECT_GT(top.number("entries", at, "score"), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KillTest, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace quorvex::server::testing
