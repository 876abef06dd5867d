// The running engine's parts that scene and widget code use (its files, view, timers, actions,
// input and pictures), found without knowing the engine: the engine registers them for as long as
// it exists, and one exists at a time. Each part's type is its own module's.
#pragma once

namespace kiln {

class ActionRunner;
class Files;
class InputRouter;
class TextureCache;
class Timers;
class View;

struct RunningEngine {
    Files& files;
    View& view;
    Timers& timers;
    ActionRunner& actions;
    InputRouter& input;
    TextureCache& textures;
};

// The parts of the engine that runs; only while one does (see engineRuns).
const RunningEngine& runningEngine();
bool engineRuns();
// The engine registers its parts when it starts and clears them (nullptr) when it ends.
void registerRunningEngine(const RunningEngine* parts);

}  // namespace kiln
