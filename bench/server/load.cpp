// quorvex-server-load: many simulated players against running quorvex-server processes, over the
// loopback. Signs the players in, then reports scores from many connections at once for a
// bounded time or count, and prints the reports per second and the latency percentiles.
//   quorvex-server-load --ports P[,P...] [--players N] [--connections C] [--seconds S]
//                       [--reports M] [--rates R[,R...]] [--games DIR]
// --rates: one run of reports for each rate, on the same players. A rate R offers R reports per
// second in all, evenly paced, and counts each one's latency from the moment it was due (so a
// server that falls behind shows it); rate 0 (the default) has every connection send its next
// report as soon as the last is answered: the most the server can take.
// With --games, every report carries one of the recorded games in DIR (replay files) and its
// score, so that the server verifies it; without, reports carry no game.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// libraries
#include <jansson.h>

// the tests' client
#include "HttpClient.h"

namespace {

using quorvex::server::testing::Answer;
using quorvex::server::testing::HttpClient;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<unsigned short> ports;
    int players = 1000;
    int connections = 64;
    double seconds = 10;
    long reports = 1000000;
    std::vector<double> rates{0};
    std::string games;
};

struct Player {
    std::string id, token;
};

struct Game {
    std::string json;  // the replay file's JSON object
    long long score = 0;
};

std::vector<Game> loadGames(const std::string& folder) {
    std::vector<Game> games;
    if (folder.empty()) return games;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        json_t* root = json_loads(text.str().c_str(), 0, nullptr);
        if (json_is_integer(json_object_get(root, "score")) &&
            json_is_string(json_object_get(root, "mode")) &&
            std::string(json_string_value(json_object_get(root, "mode"))) == "one_player")
            games.push_back({text.str(), json_integer_value(json_object_get(root, "score"))});
        json_decref(root);
    }
    return games;
}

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
        } else if (name == "--games") {
            options.games = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.ports.empty() && options.players > 0 &&
           options.connections > 0 && options.seconds > 0 && options.seconds <= 600;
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
                     " [--seconds S] [--reports M] [--rates R[,R...]] [--games DIR]\n";
        return 2;
    }
    const std::vector<Game> games = loadGames(options.games);
    if (!options.games.empty() && games.empty()) {
        std::cerr << "quorvex-server-load: no one-player games with a score in " << options.games
                  << "\n";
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

    // Reports: each connection reports for random players until the time or the count is up;
    // one run for each rate asked.
    for (const double rate : options.rates) {
        std::mutex merge;
        std::vector<double> latencies;  // milliseconds
        std::atomic<long> sent{0};
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline =
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(options.seconds));
        onEveryConnection(options, [&](int c, HttpClient& connection) {
            std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1);
            std::vector<double> mine;
            const auto interval = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(rate > 0 ? options.connections / rate : 0));
            Clock::time_point due = start + interval * c / options.connections;
            while (Clock::now() < deadline && sent++ < options.reports) {
                if (rate > 0) std::this_thread::sleep_until(due);
                const Player& player = players[random() % players.size()];
                std::string body;
                if (games.empty()) {
                    body = "{\"score\": " + std::to_string(random() % 100000) + "}";
                } else {
                    const Game& game = games[random() % games.size()];
                    body = "{\"score\": " + std::to_string(game.score) +
                           ", \"game\": " + game.json + "}";
                }
                const Clock::time_point before = rate > 0 ? due : Clock::now();
                due += interval;
                const Answer answer = connection.send(
                    "POST", "/v1/players/" + player.id + "/scores/qvx_leaderboard_one_player", body,
                    player.token);
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                if (answer.status != 200) ++failures;
            }
            std::lock_guard lock(merge);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::sort(latencies.begin(), latencies.end());
        std::printf(
            "{\"players\": %d, \"connections\": %d, \"processes\": %zu, \"verified\": %s,"
            " \"offered_per_s\": %.0f,"
            " \"sign_ins_per_s\": %.0f, \"reports\": %zu, \"reports_per_s\": %.0f,"
            " \"p50_ms\": %.3f, \"p99_ms\": %.3f, \"p999_ms\": %.3f, \"failures\": %d}\n",
            options.players, options.connections, options.ports.size(),
            games.empty() ? "false" : "true", rate, options.players / signInSeconds,
            latencies.size(), static_cast<double>(latencies.size()) / seconds,
            percentile(latencies, 50), percentile(latencies, 99), percentile(latencies, 99.9),
            failures.load());
    }
    return failures == 0 ? 0 : 1;
}
