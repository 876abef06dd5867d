// Engine start-up, shutdown order and the per-frame sequence.
#include "engine/app/Engine.h"

// standard library
#include <cassert>

// engine
#include "engine/app/Application.h"
#include "engine/base/RefCounted.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sdl/SdlImageDecoder.h"

namespace kiln {

namespace {
Engine* instance = nullptr;
}  // namespace

Engine::Engine()
    : imageDecoder_(std::make_unique<SdlImageDecoder>()),
      sound_(std::make_unique<SoundRecorder>()) {
    assert(!instance && "one engine at a time");
    instance = this;
    // parts_ holds references to the subsystems and is the last member declared, so all of them
    // are built by now.
    registerRunningEngine(&parts_);
    // The stage is asked at each call, so a scene change needs no new registration; the overlay
    // entry is null when none is set.
    input_.setRootsProvider([this] {
        return std::vector<Node*>{stage_.runningScene(), stage_.overlay()};
    });
    input_.setBeforeInput([this] { commitSaves(); });
}

Engine::~Engine() {
    commitSaves();
    // Scenes go first, while the subsystems their nodes unregister from still exist.
    stage_.clear();
    // An ending must not call atEnd() itself: growing the vector would invalidate these iterators.
    for (auto done = endings_.rbegin(); done != endings_.rend(); ++done) (*done)();
    AutoreleasePool::current().drain();
    textures_.clear();
    registerRunningEngine(nullptr);
    instance = nullptr;
}

Engine& Engine::get() {
    assert(instance && "no engine");
    return *instance;
}

bool Engine::exists() {
    return instance != nullptr;
}

KeyValueStore& Engine::store() {
    // Opened only here; commitSaves() skips an engine whose store was never asked for.
    if (!store_) store_ = std::make_unique<KeyValueStore>(files_.writableDir() / kStoreFileName);
    return *store_;
}

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}

bool Engine::launch(Application& app) {
    // Not owned: the application must outlive every later lifecycle call.
    app_ = &app;
    return app.onLaunch();
}

void Engine::enterBackground() {
    // The application goes first, so that saves it asks for here are in the commit below.
    if (app_) app_->onBackground();
    sound_.releaseDevice();  // a hidden or minimised game mixes nothing
    commitSaves();
}
void Engine::enterForeground() {
    if (app_) app_->onForeground();
    commitSaves();
}

void Engine::commitSaves() {
    if (store_) store_->flushIfAsked();
}

void Engine::frame(double dt, Canvas* canvas) {
    // Before the updates, so that a new scene gets this frame's timers and actions.
    stage_.applyPendingChange();
    stage_.keepOverlayRunning();
    if (stage_.isLoopRunning()) {
        // An action started by a timer's callback is already advanced by this frame's dt, since
        // actions update afterwards.
        timers_.update(dt);
        actions_.update(dt);
    }
    sound_.advance(dt);
    if (canvas) stage_.draw(*canvas);
    // Drained before the trim, so that pictures held only by pooled objects can go in the same
    // frame.
    AutoreleasePool::current().drain();
    textures_.trimUnused();  // between frames nothing holds a bare picture pointer
    ++frames_;
    commitSaves();
}

}  // namespace kiln
