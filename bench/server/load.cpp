// quorvex-server-load: many simulated players against running quorvex-server processes, over the
// loopback. Signs the players in, then plays dealt games from many connections at once for a
// bounded time or count: each game is dealt (POST /v2/players/ID/deals), played from its seed by
// the model's simple player, and its best reported with it, which the server verifies. Prints the
// games per second and the latency percentiles of the reports and of the deals.
//   quorvex-server-load --ports P[,P...] [--players N] [--connections C] [--seconds S]
//                       [--reports M] [--rates R[,R...]] [--attackers A]
// --rates: one run for each rate, on the same players. A rate R offers R games per second in
// all, evenly paced, and counts each report's latency from the moment its game was due (so a
// server that falls behind shows it); rate 0 (the default) has every connection deal its next
// game as soon as the last is answered: the most the server can take.
// --attackers: one more run, at the first rate, while that many more connections send refused
// reports as fast as they are answered,
// in turn: an unknown game id, a deal's game with draws_before 1,000,000, another player's deal,
// a report padded beyond the longest game, and a deal's game with a score one more than its end
// (the costliest: refused after its replay). The server runs with --trust-game-times (the model
// plays at once), so the times are not among them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// libraries
#include <jansson.h>

// the tests' client and games
#include "HttpClient.h"
#include "RecordedGames.h"

namespace {

using quorvex::server::testing::Answer;
using quorvex::server::testing::HttpClient;
using quorvex::server::testing::playDealtGame;
using quorvex::server::testing::RecordedGame;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<unsigned short> ports;
    int players = 1000;
    int connections = 64;
    double seconds = 10;
    long reports = 1000000;
    std::vector<double> rates{0};
    int attackers = 0;
};

struct Player {
    std::string id, token;
};

// A one-player game dealt to the player and played; none when the deal was refused.
std::optional<RecordedGame> dealtGame(HttpClient& connection, const Player& player) {
    const Answer dealt = connection.send("POST", "/v2/players/" + player.id + "/deals",
                                         R"({"mode": "one_player"})", player.token);
    if (dealt.status != 201) return std::nullopt;
    return playDealtGame(quorvex::model::Mode::OnePlayer,
                         static_cast<std::uint32_t>(dealt.number("deal", "seed")),
                         dealt.text("deal", "game_id"));
}

std::string reportBody(long long score, const std::string& gameId, const std::string& game) {
    return "{\"score\": " + std::to_string(score) + ", \"game_id\": \"" + gameId +
           "\", \"game\": " + game + "}";
}

std::string scoresOf(const Player& player) {
    return "/v2/players/" + player.id + "/scores/qvx_leaderboard_one_player";
}

// An attacker's refused reports, in turn, for its own player and a victim's deal.
class Attacker {
  public:
    Attacker(HttpClient& connection, const Player& own, const Player& victim)
        : connection_(connection), own_(own) {
        deal_ = dealtGame(connection, own);
        victimDeal_ = dealtGame(connection, victim);
    }
    bool ready() const { return deal_ && victimDeal_; }
    // Sends the next report; whether it was refused as it should be.
    bool attack(std::size_t turn) {
        const std::string& id = *deal_->record.gameId;
        std::string body;
        switch (turn % 5) {
            case 0:
                body = reportBody(deal_->score, "AAAAAAAAAAAAAAAAAAAAAA", deal_->json);
                break;
            case 1:
                body = "{\"score\": 16554, \"game_id\": \"" + id +
                       "\", \"game\": {\"version\": 2, \"mode\": \"one_player\", \"seed\": " +
                       std::to_string(deal_->record.seed) +
                       ", \"draws_before\": 1000000, \"moves\": \"\"}}";
                break;
            case 2:
                body =
                    reportBody(victimDeal_->score, *victimDeal_->record.gameId, victimDeal_->json);
                break;
            case 3:
                body = reportBody(deal_->score, id,
                                  deal_->json.substr(0, deal_->json.rfind('}')) +
                                      ", \"padding\": \"" + std::string(200'000, 'x') + "\"}");
                break;
            default: {
                quorvex::model::GameRecord record = deal_->record;
                record.score.reset();
                body = reportBody(deal_->score + 1, id, quorvex::model::gameRecordJson(record));
            }
        }
        const Answer answer = connection_.send("POST", scoresOf(own_), body, own_.token);
        return answer.status == 422 || answer.status == 413;
    }

  private:
    HttpClient& connection_;
    const Player& own_;
    std::optional<RecordedGame> deal_, victimDeal_;
};

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p / 100 * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--ports") {
            std::stringstream list(value);
            for (std::string port; std::getline(list, port, ',');)
                options.ports.push_back(static_cast<unsigned short>(std::stoi(port)));
        } else if (name == "--players") {
            options.players = std::stoi(value);
        } else if (name == "--connections") {
            options.connections = std::stoi(value);
        } else if (name == "--seconds") {
            options.seconds = std::stod(value);
        } else if (name == "--reports") {
            options.reports = std::stol(value);
        } else if (name == "--rates") {
            options.rates.clear();
            std::stringstream list(value);
            for (std::string rate; std::getline(list, rate, ',');)
                options.rates.push_back(std::stod(rate));
        } else if (name == "--attackers") {
            options.attackers = std::stoi(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.ports.empty() && options.players > 0 &&
           options.connections > 0 && options.seconds > 0 && options.seconds <= 600 &&
           options.attackers >= 0 && options.players > options.attackers;
}

// Runs work(connection index, connection) on every connection in its own thread.
template <class Work>
void onEveryConnection(const Options& options, Work work) {
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c)
        threads.emplace_back([&, c] {
            HttpClient connection(options.ports[c % options.ports.size()]);
            work(c, connection);
        });
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        if (!parse(argc, argv, options)) throw std::invalid_argument("options");
    } catch (const std::exception&) {
        std::cerr << "usage: quorvex-server-load --ports P[,P...] [--players N] [--connections C]"
                     " [--seconds S] [--reports M] [--rates R[,R...]] [--attackers A]\n";
        return 2;
    }

    // Sign-in: every player once, spread over the connections.
    std::vector<Player> players(static_cast<std::size_t>(options.players));
    std::atomic<int> next{0}, failures{0};
    const std::string run = std::to_string(std::random_device{}());
    const Clock::time_point signInStart = Clock::now();
    onEveryConnection(options, [&](int, HttpClient& connection) {
        for (int i; (i = next++) < options.players;) {
            const Answer answer = connection.send(
                "POST", "/v1/sign-in",
                "{\"device_key\": \"load-" + run + "-" + std::to_string(i) + "-0123456789\"}", "");
            if (answer.status != 201 && answer.status != 200) ++failures;
            players[i] = {answer.text("player", "id"), answer.text("token")};
        }
    });
    const double signInSeconds = std::chrono::duration<double>(Clock::now() - signInStart).count();

    // Games: each connection plays dealt games of random players until the time or the count is
    // up, while the attackers (the last players) send refused reports; one run for each rate.
    std::vector<std::pair<double, int>> runs;  // the rate, and the attackers alongside
    for (const double rate : options.rates) runs.emplace_back(rate, 0);
    if (options.attackers > 0) runs.emplace_back(options.rates.front(), options.attackers);
    for (const auto& [rate, attackerCount] : runs) {
        std::mutex merge;
        std::vector<double> latencies, dealLatencies;  // milliseconds
        std::atomic<long> sent{0}, attacks{0}, attacksAccepted{0};
        std::atomic<bool> done{false};
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline =
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(options.seconds));
        std::vector<std::thread> attackers;
        for (int a = 0; a < attackerCount; ++a)
            attackers.emplace_back([&, a] {
                HttpClient connection(options.ports[a % options.ports.size()]);
                Attacker attacker(connection, players[players.size() - 1 - a], players[a]);
                if (!attacker.ready()) ++failures;
                for (std::size_t turn = 0; attacker.ready() && !done; ++turn, ++attacks)
                    if (!attacker.attack(turn)) ++attacksAccepted;
            });
        const std::size_t honest = players.size() - static_cast<std::size_t>(options.attackers);
        onEveryConnection(options, [&](int c, HttpClient& connection) {
            std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1);
            std::vector<double> mine, deals;
            const auto interval = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(rate > 0 ? options.connections / rate : 0));
            Clock::time_point due = start + interval * c / options.connections;
            while (Clock::now() < deadline && sent++ < options.reports) {
                if (rate > 0) std::this_thread::sleep_until(due);
                const Player& player = players[random() % honest];
                const Clock::time_point before = rate > 0 ? due : Clock::now();
                due += interval;
                const std::optional<RecordedGame> game = dealtGame(connection, player);
                deals.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (!game) {
                    ++failures;
                    continue;
                }
                const Clock::time_point reported = Clock::now();
                const Answer answer = connection.send(
                    "POST", scoresOf(player),
                    reportBody(game->score, *game->record.gameId, game->json), player.token);
                // A deal's latency runs from its game's due time (a server behind shows in it),
                // a report's from when it was sent, its game played.
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - reported).count());
                if (answer.status != 200 || answer.text("verification") != "verified") ++failures;
            }
            std::lock_guard lock(merge);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            dealLatencies.insert(dealLatencies.end(), deals.begin(), deals.end());
        });
        done = true;
        for (std::thread& attacker : attackers) attacker.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::sort(latencies.begin(), latencies.end());
        std::sort(dealLatencies.begin(), dealLatencies.end());
        std::printf(
            "{\"players\": %d, \"connections\": %d, \"processes\": %zu, \"offered_per_s\": %.0f,"
            " \"sign_ins_per_s\": %.0f, \"verified_reports\": %zu, \"verified_per_s\": %.0f,"
            " \"p50_ms\": %.3f, \"p99_ms\": %.3f, \"p999_ms\": %.3f,"
            " \"deal_p50_ms\": %.3f, \"deal_p99_ms\": %.3f, \"attackers\": %d,"
            " \"attacks_per_s\": %.0f, \"attacks_accepted\": %ld, \"failures\": %d}\n",
            options.players, options.connections, options.ports.size(), rate,
            options.players / signInSeconds, latencies.size(),
            static_cast<double>(latencies.size()) / seconds, percentile(latencies, 50),
            percentile(latencies, 99), percentile(latencies, 99.9), percentile(dealLatencies, 50),
            percentile(dealLatencies, 99), attackerCount,
            static_cast<double>(attacks.load()) / seconds, attacksAccepted.load(), failures.load());
    }
    return failures == 0 ? 0 : 1;
}
