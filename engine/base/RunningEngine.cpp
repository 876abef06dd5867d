/*
 * Keeps one global, non-owning pointer to the running engine's parts; null unregisters it, and
 * asserts guard against a second engine or a lookup without one.
 */
#include "engine/base/RunningEngine.h"

// standard library
#include <cassert>

namespace kiln {

namespace {
const RunningEngine* running = nullptr;
}  // namespace

const RunningEngine& runningEngine() {
    assert(running && "no engine");
    return *running;
}

bool engineRuns() {
    return running != nullptr;
}

void registerRunningEngine(const RunningEngine* parts) {
    assert((!parts || !running) && "one engine at a time");
    running = parts;
}

}  // namespace kiln
