// The play board's costs: one placement through its whole path (events, checks, the two saves)
// with an in-memory and with the durable store, and a frame of the board with a line clearing.
#include <benchmark/benchmark.h>

// standard library
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SoundPlayer.h"
#include "engine/render/sdl/Offscreen.h"

// game
#include "app/AppDelegate.h"
#include "app/HostEntryPoints.h"
#include "core/GameLayer.h"

namespace {

using quorvex::GameLayer;
namespace rules = quorvex::rules;

// Plays nothing and keeps nothing, so that millions of moves do not grow a log.
struct NoSound : kiln::SoundPlayer {
    void preload(std::string_view) override {}
    unsigned play(std::string_view, bool, float, float, float) override { return 0; }
    void stop(unsigned) override {}
    void stopAll() override {}
};

// The game launched headless at 1080 x 1920 with a one-player game started.
class BoardBench {
  public:
    explicit BoardBench(bool durableStore)
        : data_(std::filesystem::temp_directory_path() / "quorvex-board-bench") {
        std::filesystem::remove_all(data_);
        engine_.files().setWritableDir(data_);
        if (!durableStore) engine_.setStore(kiln::KeyValueStore::inMemory());
        engine_.setSoundPlayer(std::make_unique<NoSound>());
        engine_.view().setFrameSize({1080, 1920});
        engine_.launch(app_);
        quorvex::host_entry::orientationChanged(1);
        engine_.notices().post("event_mainlayer_start");
        frames(30);
    }
    ~BoardBench() { std::filesystem::remove_all(data_); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine_.frame(1.0 / 60);
    }
    kiln::Engine& engine() { return engine_; }

  private:
    std::filesystem::path data_;
    kiln::Engine engine_;
    quorvex::AppDelegate app_{QX_ASSET_DIR};
};

kiln::Point cellCentre(int index) {
    const kiln::Rect box = GameLayer::_bgBtn[index]->boundingBox();
    return {box.midX(), box.midY()};
}

// Single squares dropped column by column, so that every tenth move clears a column; the two
// other waiting pieces stay listed, so every game-over check scans them too.
void placeSquares(benchmark::State& state, bool durableStore) {
    BoardBench bench(durableStore);
    const unsigned square = rules::kSlotBits[0];
    GameLayer::fgroupBoxeslist = {square, rules::kSlotBits[1] + 14, rules::kSlotBits[2] + 17};
    int index = 0, moves = 0;
    for (auto _ : state) {
        kiln::Point at;
        benchmark::DoNotOptimize(GameLayer::groupBoxTouchEnd({cellCentre(index)}, at, square, 0));
        GameLayer::fgroupBoxeslist.insert(GameLayer::fgroupBoxeslist.begin(), square);
        index = (index + 1) % rules::kCellCount;
        if (++moves % 64 == 0) bench.frames(1);  // lets the clearing actions and the pool move on
    }
}

void BM_PlacementInMemoryStore(benchmark::State& state) {
    placeSquares(state, false);
}
BENCHMARK(BM_PlacementInMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_PlacementDurableStore(benchmark::State& state) {
    placeSquares(state, true);
}
BENCHMARK(BM_PlacementDurableStore)->Unit(benchmark::kMicrosecond);

// Fills row 0 and clears it, so that ten cells are always shrinking away.
void clearRowZero() {
    for (int column = 0; column < rules::kColumns; ++column)
        GameLayer::_bgBtn[column * rules::kRows]->setTag(rules::kOccupiedBit);
    GameLayer::remove10x10();
}

void boardFrames(benchmark::State& state, kiln::Canvas* canvas, BoardBench& bench) {
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) clearRowZero();
        bench.engine().frame(1.0 / 60, canvas);
    }
    state.counters["actions"] = static_cast<double>(bench.engine().actions().size());
}

void BM_BoardFrameHeadless(benchmark::State& state) {
    BoardBench bench(false);
    boardFrames(state, nullptr, bench);
}
BENCHMARK(BM_BoardFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_BoardFrameDrawnOffscreen(benchmark::State& state) {
    BoardBench bench(false);
    kiln::Offscreen picture(bench.engine().view());
    boardFrames(state, &picture.canvas(), bench);
}
BENCHMARK(BM_BoardFrameDrawnOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
