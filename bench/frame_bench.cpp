// Engine frame cost without drawing: ~300 nodes with running actions and timers.
#include <benchmark/benchmark.h>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

namespace {

// A board-like scene: 100 cells, 3 pieces of up to 9 squares, a few labels and buttons, with the
// kind of work a game frame has: blinking, count-up timers, moving pieces, a clock.
void BM_EngineFrame300Nodes(benchmark::State& state) {
    kiln::Engine engine;
    engine.view().setDesignResolution({1080, 1920});
    kiln::Scene* scene = kiln::Scene::create();
    engine.stage().runScene(scene);
    kiln::Node* layer = kiln::Node::create();
    scene->addChild(layer);
    int ticks = 0;
    for (int i = 0; i < 300; ++i) {
        kiln::Node* node = kiln::Node::create();
        node->setContentSize({52, 52});
        node->setPosition(static_cast<float>(i % 10) * 54.f, static_cast<float>(i / 10) * 54.f);
        layer->addChild(node, i % 3);
        if (i % 3 == 0)
            node->runAction(kiln::act::repeatForever(kiln::act::sequence(
                {kiln::act::moveBy(0.5, {10, 0}), kiln::act::moveBy(0.5, {-10, 0})})));
        if (i % 5 == 0) node->runAction(kiln::act::repeatForever(kiln::act::blink(1.0, 3)));
        if (i % 4 == 0)
            node->schedule(
                "tick", [&ticks](float) { ++ticks; }, 0.01f);
    }
    engine.frame(1.0 / 60);
    for (auto _ : state) engine.frame(1.0 / 60);
    benchmark::DoNotOptimize(ticks);
    state.counters["actions"] = static_cast<double>(engine.actions().size());
    state.counters["timers"] = static_cast<double>(engine.timers().size());
}
BENCHMARK(BM_EngineFrame300Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace
