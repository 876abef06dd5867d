// The running engine's parts that scene and widget code use (its files, view, timers, actions,
// input and pictures), found without knowing the engine: the engine registers them for as long as
// it exists, and one exists at a time. Nodes reach the actions, timers and input through the
// scene's own interfaces (engine/scene/NodeRunners.h), which those modules implement.
#pragma once

namespace kiln {

class Files;
class InputRouter;
class NodeActions;
class NodeListeners;
class NodeTimers;
class TextureCache;
class View;

struct RunningEngine {
    Files& files;
    View& view;
    // what nodes ask of the modules that run them
    NodeTimers& timers;
    NodeActions& actions;
    NodeListeners& listeners;
    // what widgets ask of the input
    InputRouter& input;
    TextureCache& textures;
};

// The parts of the engine that runs; only while one does (see engineRuns).
const RunningEngine& runningEngine();
bool engineRuns();
// The engine registers its parts when it starts and clears them (nullptr) when it ends.
void registerRunningEngine(const RunningEngine* parts);

}  // namespace kiln
