// The cost of one verified report's parts apart from the HTTP and the store: reading the body
// (JSON with the game in each replay-format version) and replaying the game, for one-player games
// of a simple player. Run: quorvex-server-bench (Google Benchmark).
#include <benchmark/benchmark.h>

// standard library
#include <string>

// libraries
#include <jansson.h>

// service and game model
#include "RecordedGames.h"
#include "core/GameRecordFile.h"
#include "server/Json.h"
#include "server/ModelVerifier.h"

namespace {

namespace model = quorvex::model;
namespace server = quorvex::server;

const server::testing::RecordedGame& game() {
    static const server::testing::RecordedGame played =
        server::testing::playGame(model::Mode::OnePlayer, 11, 10000);
    return played;
}

// The body of a report in a format version: the score and the game as an object.
std::string body(int version) {
    const std::string record = version == 1 ? server::testing::versionOneJson(game().record)
                                            : model::gameRecordJson(game().record);
    return "{\"score\": " + std::to_string(game().score) + ", \"game\": " + record + "}";
}

void setCounters(benchmark::State& state, const std::string& text) {
    state.counters["body_bytes"] = static_cast<double>(text.size());
    state.counters["moves"] = static_cast<double>(game().record.moves.size());
}

// Reading the body and the game in it: what the service does before the replay.
void BM_ReadReport(benchmark::State& state) {
    const std::string text = body(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        server::Json root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, nullptr));
        std::string error;
        benchmark::DoNotOptimize(model::readGameRecord(json_object_get(root.get(), "game"), error));
    }
    setCounters(state, text);
}
BENCHMARK(BM_ReadReport)->Arg(1)->Arg(2);

void BM_Replay(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(model::replay(game().record));
}
BENCHMARK(BM_Replay);

// The whole check of a report as the service makes it: body read, game read, replay, verdict.
void BM_VerifyReport(benchmark::State& state) {
    const std::string text = body(static_cast<int>(state.range(0)));
    const server::ModelVerifier verifier;
    for (auto _ : state) {
        server::Json root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, nullptr));
        benchmark::DoNotOptimize(
            verifier.verify(1, json_object_get(root.get(), "game"), game().score));
    }
    setCounters(state, text);
}
BENCHMARK(BM_VerifyReport)->Arg(1)->Arg(2);

}  // namespace
