// The play board's costs: one placement through its whole path (events, checks, the saves)
// with an in-memory and with the durable store (and the durable store as it committed before:
// every save at once, through a rollback journal), a frame of the board with a line clearing, and
// a mid-game frame drawn offscreen with a piece held over the board.
#include <benchmark/benchmark.h>

// C library (the real fdatasync, under the counting one)
#include <dlfcn.h>

// standard library
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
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
#include "screens/board/FirstGameHint.h"
#include "screens/board/GameLayer.h"

// host
#include "host/automation/ScriptRunner.h"

namespace {

using quorvex::GameLayer;
using quorvex::GroupBoxSprite;
namespace rules = quorvex::rules;

// Every sync SQLite asks of the system passes here on its way (this program's definition comes
// before the C library's), so that a benchmark can count the syncs its commits cost.
std::atomic<long> syncs{0};

}  // namespace

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    syncs.fetch_add(1, std::memory_order_relaxed);
    return real(fd);
}

namespace {

// Plays nothing and keeps nothing, so that millions of moves do not grow a log.
struct NoSound : kiln::SoundPlayer {
    void preload(std::string_view) override {}
    unsigned play(std::string_view, bool, float, float, float) override { return 0; }
    void stop(unsigned) override {}
    void stopAll() override {}
};

enum class Store { inMemory, durable, durableAsBefore };

// The game launched headless at 1080 x 1920 with a one-player game started.
class BoardBench {
  public:
    explicit BoardBench(Store store)
        : data_(std::filesystem::temp_directory_path() / "quorvex-board-bench") {
        std::filesystem::remove_all(data_);
        engine_.files().setWritableDir(data_);
        if (store == Store::inMemory) engine_.setStore(kiln::KeyValueStore::inMemory());
        if (store == Store::durableAsBefore)
            engine_.setStore(std::make_unique<kiln::KeyValueStore>(
                data_ / kiln::Engine::kStoreFileName,
                kiln::KeyValueStore::Options{.writeAheadLog = false, .mergeFlushes = false}));
        engine_.store().setCommitWitness(
            [this](std::string_view, std::string_view) { ++commits_; });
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
    long commits() const { return commits_; }

  private:
    std::filesystem::path data_;
    kiln::Engine engine_;
    quorvex::AppDelegate app_{QX_ASSET_DIR};
    long commits_ = 0;
};

rules::Cells emptyBoard() {
    rules::Cells codes{};
    codes.fill(rules::kEmptyCode);
    return codes;
}

kiln::Point cellCentre(int index) {
    const kiln::Rect box = GameLayer::_bgBtn[index]->boundingBox();
    return {box.midX(), box.midY()};
}

// The tray the placements play from: a single square on the left, two pieces that stay waiting,
// so every game-over check scans them too.
constexpr std::array<int, 3> kTray{0, 14, 17};

// Single squares dropped column by column, so that every tenth move clears a column. Each drop is
// the piece's own, as at the end of a drag: the board takes the move, the piece sounds and leaves
// the tray. After each move the square is offered again through the board's position hook,
// outside the timing. A durable move ends at the engine's commit point that follows it (the end
// of its frame), where its saves commit. The board layer's children are counted at the end: the
// same after a short run as after a long one, since nothing a move makes outlives its frames.
void placeSquares(benchmark::State& state, Store store) {
    BoardBench bench(store);
    GameLayer::arrangeCells(emptyBoard());
    GameLayer::pfinstance->arrangeTray(kTray);
    int index = 0, moves = 0;
    const long syncsBefore = syncs.load(), commitsBefore = bench.commits();
    for (auto _ : state) {
        GroupBoxSprite* square = GameLayer::fpgroupbox[0];
        square->setPosition(cellCentre(index));
        square->touchEvent({}, cellCentre(index));
        if (store != Store::inMemory) bench.engine().store().flushIfAsked();
        state.PauseTiming();
        GameLayer::pfinstance->arrangeTray(kTray);
        state.ResumeTiming();
        index = (index + 1) % rules::kCellCount;
        if (++moves % 64 == 0) bench.frames(1);  // lets the clearing actions and the pool move on
    }
    const auto perMove = benchmark::Counter::kAvgIterations;
    state.counters["syncs"] = benchmark::Counter(double(syncs.load() - syncsBefore), perMove);
    state.counters["commits"] =
        benchmark::Counter(double(bench.commits() - commitsBefore), perMove);
    state.counters["board_nodes"] = static_cast<double>(GameLayer::_layer->childCount());
}

void BM_PlacementInMemoryStore(benchmark::State& state) {
    placeSquares(state, Store::inMemory);
}
BENCHMARK(BM_PlacementInMemoryStore)->Unit(benchmark::kMicrosecond);

void BM_PlacementDurableStore(benchmark::State& state) {
    placeSquares(state, Store::durable);
}
BENCHMARK(BM_PlacementDurableStore)->Unit(benchmark::kMicrosecond);

// The same with every save committed at once through a rollback journal, as before.
void BM_PlacementDurableStoreAsBefore(benchmark::State& state) {
    placeSquares(state, Store::durableAsBefore);
}
BENCHMARK(BM_PlacementDurableStoreAsBefore)->Unit(benchmark::kMicrosecond);

// Row 0 set up but for its last cell, which a square dropped through the whole path then fills,
// so that ten cells are always shrinking away.
void clearRowZero() {
    rules::Cells codes = emptyBoard();
    for (int column = 0; column + 1 < rules::kColumns; ++column)
        codes[column * rules::kRows] = rules::kOccupiedBit;
    GameLayer::arrangeCells(codes);
    GameLayer::pfinstance->arrangeTray(kTray);
    kiln::Point at;
    GameLayer::pfinstance->groupBoxTouchEnd({cellCentre((rules::kColumns - 1) * rules::kRows)}, at,
                                            rules::kSlotBits[0], 0);
}

void BM_BoardFrameHeadless(benchmark::State& state) {
    BoardBench bench(Store::inMemory);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) clearRowZero();
        bench.engine().frame(1.0 / 60);
    }
    state.counters["actions"] = static_cast<double>(bench.engine().actions().size());
}
BENCHMARK(BM_BoardFrameHeadless)->Unit(benchmark::kMicrosecond);

// A mid-game board of 63 cells in every piece's colour, no line full, row 6 free on the right:
// a bar of four is held there, its preview showing and the row it would complete lit.
constexpr const char* kMidGame[rules::kRows] = {
    // row 9 at the top, column 0 at the left: # a square, . free
    "#..##.#..#", "#.##..#.#.", "##.#.##..#", "######....", "#.###.##.#",
    ".##.#.#.##", "##.###.#.#", "#.##.###.#", "###.#.##.#", ".##.####.#",
};

void holdPieceOverMidGameBoard(BoardBench& bench) {
    rules::Cells codes = emptyBoard();
    for (int row = 0; row < rules::kRows; ++row)
        for (int column = 0; column < rules::kColumns; ++column)
            if (kMidGame[rules::kRows - 1 - row][column] == '#')
                codes[column * rules::kRows + row] =
                    rules::kOccupiedBit + (column * 3 + row) % rules::kPieceCount;
    GameLayer::arrangeCells(codes);
    GameLayer::pfinstance->arrangeTray({11, 15, 3});
    quorvex::FirstGameHint::piecePlaced(GameLayer::_layer);  // pieces were placed before
    bench.frames(30);                                        // the tray's pieces have slid in
    std::string problem;
    const std::optional<quorvex::desktop::PlacePath> path =
        quorvex::desktop::placePath(1, 7, 6, problem);
    bench.engine().input().touchBegan(1, path->from);
    bench.frames(20);  // picked up: lifted and grown
    bench.engine().input().touchMoved(1, path->to);
    bench.frames(1);
}

// Each frame drawn whole: a pixel is read from it, so that no drawing can be left undone.
void BM_BoardFrameMidGameDrawn(benchmark::State& state) {
    BoardBench bench(Store::inMemory);
    holdPieceOverMidGameBoard(bench);
    if (!GameLayer::dropPreview().landing()) {
        state.SkipWithError("no preview under the held piece");
        return;
    }
    kiln::Offscreen picture(bench.engine().view());
    bench.engine().frame(1.0 / 60, &picture.canvas());  // uploads the pictures once
    for (auto _ : state) {
        bench.engine().frame(1.0 / 60, &picture.canvas());
        benchmark::DoNotOptimize(picture.pixel(540, 960));
    }
    state.counters["cells"] = GameLayer::filledCount();
}
BENCHMARK(BM_BoardFrameMidGameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
