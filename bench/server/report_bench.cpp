// The cost of one report: its parts apart (reading the body and the game in each replay-format
// version, replaying the game), and the whole report through the service over an SQLite store,
// accepted and refused for each reason, with bodies of the same game: a refusal must cost no
// more than an acceptance of the same length. Run: quorvex-server-bench (Google Benchmark).
#include <benchmark/benchmark.h>

// standard library
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

// libraries
#include <jansson.h>

// service and game model
#include "RecordedGames.h"
#include "core/GameRecordFile.h"
#include "core/Modes.h"
#include "server/FairPlay.h"
#include "server/Json.h"
#include "server/ModelVerifier.h"
#include "server/Secrets.h"
#include "server/Service.h"
#include "server/Store.h"

namespace {

namespace model = quorvex::model;
namespace server = quorvex::server;
using server::testing::RecordedGame;

// The longest of 40 one-player games of the simple player: a long report.
const RecordedGame& game() {
    static const RecordedGame played = [] {
        RecordedGame longest;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            RecordedGame next = server::testing::playDealtGame(model::Mode::OnePlayer, seed, "x");
            if (next.record.moves.size() > longest.record.moves.size()) longest = next;
        }
        return longest;
    }();
    return played;
}

std::string reportBody(const RecordedGame& played) {
    return "{\"score\": " + std::to_string(played.score) + ", \"game_id\": \"" +
           played.record.gameId.value_or("") + "\", \"game\": " + played.json + "}";
}

// --- the parts --------------------------------------------------------------------------------

// The body of a report in a format version: the score and the game as an object.
std::string versionBody(int version) {
    model::GameRecord record = game().record;
    if (version == 2) record.drawsBefore = 1;  // written as version 2
    const std::string text =
        version == 1 ? server::testing::versionOneJson(record) : model::gameRecordJson(record);
    return "{\"score\": " + std::to_string(game().score) + ", \"game\": " + text + "}";
}

void setCounters(benchmark::State& state, const std::string& text) {
    state.counters["body_bytes"] = static_cast<double>(text.size());
    state.counters["moves"] = static_cast<double>(game().record.moves.size());
}

// Reading the body and the game in it: what the service does before the replay.
void BM_ReadReport(benchmark::State& state) {
    const std::string text = versionBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        server::Json root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, nullptr));
        std::string error;
        benchmark::DoNotOptimize(model::readGameRecord(json_object_get(root.get(), "game"), error));
    }
    setCounters(state, text);
}
BENCHMARK(BM_ReadReport)->Arg(1)->Arg(2)->Arg(3);

void BM_Replay(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(model::replay(game().record));
}
BENCHMARK(BM_Replay);

// --- whole reports through the service --------------------------------------------------------

// A service over a fresh SQLite store, on a clock a day after its deals, with two players.
class Bench {
  public:
    Bench() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvex-report-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        store_ = server::openSqliteStore((folder_ / "service.db").string(), 1);
        service_ = std::make_unique<server::Service>(
            *store_, verifier_, server::FairPlayOptions{false, [] { return kNowMs; }});
        ann_ = signIn("ann");
        bea_ = signIn("bea");
    }
    ~Bench() {
        service_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }

    // A deal of the game's seed to a player, made a day ago (or expired by now).
    std::string deal(const std::string& player, bool expired = false) {
        const std::int64_t dealtAt = kNowMs - (expired ? server::kDealLifetimeMs + 1 : 86'400'000);
        server::DealRecord record{server::newGameId(),
                                  std::stoll(player),
                                  static_cast<int>(model::Mode::OnePlayer),
                                  game().record.seed,
                                  dealtAt,
                                  dealtAt + server::kDealLifetimeMs,
                                  false};
        store_->addDeal(record, 1'000'000, dealtAt);
        return record.gameId;
    }
    int report(const std::string& player, const std::string& body) {
        const server::Response response =
            service_->handle({"POST",
                              "/v2/players/" + player + "/scores/qvx_leaderboard_one_player",
                              {{"authorization", "Bearer " + tokens_.at(player)}},
                              body});
        return response.status;
    }
    const std::string& ann() const { return ann_; }
    const std::string& bea() const { return bea_; }

  private:
    static constexpr std::int64_t kNowMs = 1'800'000'000'000;
    std::string signIn(const std::string& name) {
        const server::Response response = service_->handle(
            {"POST", "/v1/sign-in", {}, "{\"device_key\": \"" + name + "-0123456789abcdef\"}"});
        server::Json answer(json_loads(response.body.c_str(), 0, nullptr));
        const std::string id =
            json_string_value(json_object_get(json_object_get(answer.get(), "player"), "id"));
        tokens_[id] = json_string_value(json_object_get(answer.get(), "token"));
        return id;
    }

    std::filesystem::path folder_;
    server::ModelVerifier verifier_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::Service> service_;
    std::map<std::string, std::string> tokens_;
    std::string ann_, bea_;
};

// The game under another id, its record edited.
RecordedGame named(const std::string& gameId, const std::function<void(model::GameRecord&)>& edit) {
    RecordedGame played = game();
    played.record.gameId = gameId;
    edit(played.record);
    played.json = model::gameRecordJson(played.record);
    return played;
}

// How each report is made: its body for Ann, from a bench whose deals it may take.
using MakeBody = std::function<std::string(Bench&)>;
const auto kAsPlayed = [](model::GameRecord&) {};

void reportCase(benchmark::State& state, int expected, const MakeBody& make, bool fresh) {
    Bench bench;
    std::string body = make(bench);
    for (auto _ : state) {
        if (fresh) {  // an accepted report uses its deal: the next needs another
            state.PauseTiming();
            body = make(bench);
            state.ResumeTiming();
        }
        if (bench.report(bench.ann(), body) != expected) {
            state.SkipWithError("unexpected answer");
            break;
        }
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}

void registerReports() {
    struct Case {
        const char* name;
        int status;
        MakeBody make;
        bool fresh = false;
    };
    const Case cases[] = {
        {"accepted", 200, [](Bench& b) { return reportBody(named(b.deal(b.ann()), kAsPlayed)); },
         true},
        {"report_too_large", 413,
         [](Bench& b) {
             const std::string body = reportBody(named(b.deal(b.ann()), kAsPlayed));
             return body.substr(0, body.size() - 1) + ", \"padding\": \"" +
                    std::string(server::kMostReportBytes, 'x') + "\"}";
         }},
        {"deal_unknown", 422,
         [](Bench&) { return reportBody(named(server::newGameId(), kAsPlayed)); }},
        {"deal_foreign", 422,
         [](Bench& b) { return reportBody(named(b.deal(b.bea()), kAsPlayed)); }},
        {"deal_expired", 422,
         [](Bench& b) { return reportBody(named(b.deal(b.ann(), true), kAsPlayed)); }},
        {"deal_used", 422,
         [](Bench& b) {
             const std::string body = reportBody(named(b.deal(b.ann()), kAsPlayed));
             b.report(b.ann(), body);
             return body;
         }},
        {"game_not_dealt: another seed", 422,
         [](Bench& b) {
             return reportBody(named(b.deal(b.ann()), [](model::GameRecord& r) { ++r.seed; }));
         }},
        {"game_not_dealt: draws_before", 422,
         [](Bench& b) {
             return reportBody(
                 named(b.deal(b.ann()), [](model::GameRecord& r) { r.drawsBefore = 1'000'000; }));
         }},
        {"game_too_fast: 0 ms", 422,
         [](Bench& b) {
             return reportBody(named(b.deal(b.ann()), [](model::GameRecord& r) {
                 for (model::RecordedMove& move : r.moves) move.timeMs = 0;
             }));
         }},
        {"game_refused: another score", 422,
         [](Bench& b) {
             // The replay runs to the end to find it: the costliest refusal.
             RecordedGame played =
                 named(b.deal(b.ann()), [](model::GameRecord& r) { r.score.reset(); });
             played.score += 1;
             return reportBody(played);
         }},
        {"game_refused: last move unplayable", 422,
         [](Bench& b) {
             return reportBody(named(b.deal(b.ann()), [](model::GameRecord& r) {
                 r.moves.back().column = r.moves[r.moves.size() - 2].column;
                 r.moves.back().row = r.moves[r.moves.size() - 2].row;
             }));
         }},
    };
    for (const Case& c : cases)
        benchmark::RegisterBenchmark(
            (std::string("BM_Report/") + c.name).c_str(),
            [c](benchmark::State& state) { reportCase(state, c.status, c.make, c.fresh); });
}

const int kRegistered = (registerReports(), 0);

}  // namespace
