// The engine instance: owns every subsystem and runs one frame at a time.
#pragma once

// standard library
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// engine
#include "engine/action/ActionRunner.h"
#include "engine/app/Device.h"
#include "engine/app/Stage.h"
#include "engine/base/RunningEngine.h"
#include "engine/event/InputRouter.h"
#include "engine/event/NoticeBoard.h"
#include "engine/io/Files.h"
#include "engine/io/SoundDeviceKeeper.h"
#include "engine/io/SoundPlayer.h"
#include "engine/render/View.h"
#include "engine/scene/TextureCache.h"
#include "engine/time/Timers.h"

namespace kiln {

class Application;
class Canvas;
class ImageDecoder;
class KeyValueStore;

// One engine exists at a time (the host's, or a test's); application code reaches it through get().
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();
    static bool exists();

    Files& files() { return files_; }
    Device& device() { return device_; }
    View& view() { return view_; }
    Stage& stage() { return stage_; }
    Timers& timers() { return timers_; }
    ActionRunner& actions() { return actions_; }
    InputRouter& input() { return input_; }
    NoticeBoard& notices() { return notices_; }
    TextureCache& textures() { return textures_; }
    // The sound player, behind the keeper that lets its device go while nothing sounds.
    SoundDeviceKeeper& sound() { return sound_; }
    void setSoundPlayer(std::unique_ptr<SoundPlayer> player) {
        sound_.setPlayer(std::move(player));
    }
    // The persistent store, opened on first use in the writable folder. Its asked-for flushes
    // (KeyValueStore::flushSoon) happen at the engine's commit points: the end of each frame,
    // just before each touch or key is dispatched, after each lifecycle call and when the engine
    // ends. All saves made between two of them, which no input can tell apart, make one commit.
    KeyValueStore& store();
    // Replaces the store before first use (an in-memory one for benchmarks, say).
    void setStore(std::unique_ptr<KeyValueStore> store);
    static constexpr const char* kStoreFileName = "store.sqlite";

    // Lifecycle, forwarded to the application.
    bool launch(Application& app);
    void enterBackground();
    void enterForeground();

    // One frame: timers, then actions, then drawing (when a canvas is given), then the
    // autorelease pool, then the frame's saves committed; the sound device's keeper counts dt too.
    // Input for the frame is fed to input() before calling it.
    void frame(double dt, Canvas* canvas = nullptr);
    std::uint64_t frameCount() const { return frames_; }

    // Runs done as this engine ends, once its scenes are gone and before its pictures are: for a
    // process-wide object (a node kept from screen to screen) that holds this engine's pictures
    // and must go with them, not be drawn by the next engine. The latest given runs first.
    void atEnd(std::function<void()> done) { endings_.push_back(std::move(done)); }

  private:
    void commitSaves();  // a commit point

    Files files_;
    Device device_;
    View view_;
    Timers timers_;
    ActionRunner actions_;
    InputRouter input_;
    NoticeBoard notices_;
    std::unique_ptr<ImageDecoder> imageDecoder_;
    TextureCache textures_{files_, *imageDecoder_};
    SoundDeviceKeeper sound_;
    std::unique_ptr<KeyValueStore> store_;
    Stage stage_;
    Application* app_ = nullptr;
    std::uint64_t frames_ = 0;
    std::vector<std::function<void()>> endings_;
    // What scene and widget code reach of this engine while it runs.
    RunningEngine parts_{files_, view_, timers_, actions_, input_, input_, textures_};
};

}  // namespace kiln
