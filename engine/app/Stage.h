// The stage runs one scene at a time (with a stack for pushed scenes) plus an overlay node on top.
#pragma once

// standard library
#include <vector>

// engine
#include "engine/base/Color.h"
#include "engine/base/RefCounted.h"

namespace kiln {

class Canvas;
class Node;
class Scene;

class Stage {
  public:
    ~Stage();

    // The first scene runs at once; later changes take effect at the start of the next frame.
    void runScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();  // popping the last scene ends the stage
    Scene* runningScene() const;
    std::size_t sceneCount() const { return stack_.size(); }

    // Drawn and updated after the running scene, whichever scene that is. It may also be a child
    // of the running scene; then it is drawn once, in the tree.
    void setOverlay(Node* node);
    Node* overlay() const { return overlay_.get(); }
    bool overlayInRunningScene() const;
    // An overlay taken out of a scene goes on running on its own.
    void keepOverlayRunning();

    void setClearColor(Rgba color) { clearColor_ = color; }
    Rgba clearColor() const { return clearColor_; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double frameInterval() const { return frameInterval_; }

    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // A stopped loop keeps drawing nothing new: no timers, no actions.
    void stopLoop() { loopRunning_ = false; }
    void startLoop() { loopRunning_ = true; }
    bool isLoopRunning() const { return loopRunning_; }

    void applyPendingChange();
    void draw(Canvas& canvas) const;
    void clear();  // exits and releases every scene and the overlay (engine shutdown)

  private:
    enum class Change { None, Replace, Push, Pop };
    void enter(Scene* scene);

    std::vector<Retained<Scene>> stack_;
    Retained<Scene> pendingScene_;
    Change pending_ = Change::None;
    Retained<Node> overlay_;
    Rgba clearColor_{0, 0, 0, 255};
    double frameInterval_ = 1.0 / 60;
    bool ended_ = false;
    bool loopRunning_ = true;
};

}  // namespace kiln
