// Launch to the first frame, headless: engine, settings record, home scene and menu, one frame.
#include <benchmark/benchmark.h>

// standard library
#include <filesystem>

// engine
#include "engine/app/Engine.h"

// game
#include "app/AppDelegate.h"
#include "app/HostEntryPoints.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / "quorvex-launch-bench";
    std::filesystem::remove_all(data);
    quorvex::AppDelegate app(QX_ASSET_DIR);
    for (auto _ : state) {
        kiln::Engine engine;
        engine.files().setWritableDir(data);
        engine.view().setFrameSize({1080, 1920});
        engine.launch(app);
        quorvex::host_entry::orientationChanged(1);
        engine.frame(1.0 / 60);
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
