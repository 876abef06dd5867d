// Scene changes at frame boundaries, and the drawing of scene and overlay.
#include "engine/app/Stage.h"

// standard library
#include <utility>

// engine
#include "engine/render/Canvas.h"
#include "engine/scene/Scene.h"

namespace kiln {

// Holds the scene stack, one waiting change and the overlay, and moves scenes through enter, exit
// and cleanup. Requests only fill the waiting slot, and applyPendingChange carries them out
// between frames, so a scene is not torn down while its own code runs. The top of the stack is the
// running scene; those below are exited but kept. The destructor may follow an explicit clear,
// which leaves nothing to do twice.
Stage::~Stage() {
    clear();
}

void Stage::runScene(Scene* scene) {
    // A change already waiting also rules out the immediate start; the new scene then takes its
    // place.
    if (stack_.empty() && pending_ == Change::None) {
        stack_.emplace_back(scene);
        enter(scene);
    } else {
        replaceScene(scene);
    }
}

// There is one slot, so the last request before the frame wins: pushScene(a) followed by
// replaceScene(b) only replaces.
void Stage::replaceScene(Scene* scene) {
    pendingScene_ = scene;
    pending_ = Change::Replace;
}

void Stage::pushScene(Scene* scene) {
    pendingScene_ = scene;
    pending_ = Change::Push;
}

void Stage::popScene() {
    pendingScene_.reset();
    pending_ = Change::Pop;
}

Scene* Stage::runningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

void Stage::setOverlay(Node* node) {
    if (overlay_ && overlay_->isRunning()) overlay_->onExit();
    overlay_ = node;
    if (overlay_ && !overlay_->isRunning()) overlay_->onEnter();
}

void Stage::enter(Scene* scene) {
    if (scene && !scene->isRunning()) scene->onEnter();
}

void Stage::applyPendingChange() {
    // Emptied before any callback, so a change requested from onExit or onEnter waits for the next
    // frame instead of being overwritten.
    Change change = std::exchange(pending_, Change::None);
    Retained<Scene> next = std::move(pendingScene_);
    if (change == Change::None) return;
    if (Scene* current = runningScene(); current && current->isRunning()) current->onExit();
    switch (change) {
        // Only the top is swapped: with a, b on the stack, replacing with c leaves a, c.
        case Change::Replace:
            if (!stack_.empty()) {
                stack_.back()->cleanup();
                stack_.pop_back();
            }
            stack_.push_back(next);
            break;
        case Change::Push:
            stack_.push_back(next);
            break;
        case Change::Pop:
            if (!stack_.empty()) {
                stack_.back()->cleanup();
                stack_.pop_back();
            }
            if (stack_.empty()) ended_ = true;
            break;
        case Change::None:
            break;
    }
    // After a pop this re-enters the uncovered scene; after the last pop it gets null, which enter
    // ignores.
    enter(runningScene());
}

void Stage::draw(Canvas& canvas) const {
    canvas.clear(clearColor_);
    if (Scene* scene = runningScene()) scene->visit(canvas, Affine::identity(), 255, colors::white);
    if (overlay_ && !overlayInRunningScene())
        overlay_->visit(canvas, Affine::identity(), 255, colors::white);
}

bool Stage::overlayInRunningScene() const {
    const Node* root = overlay_.get();
    while (root && root->parent()) root = root->parent();
    // An overlay without a parent is its own root, so the first test keeps it out of the tree case
    // and draw visits it separately.
    return root != overlay_.get() && root == runningScene();
}

void Stage::keepOverlayRunning() {
    // An overlay with a parent is left alone, since its place in that tree decides whether it
    // runs.
    if (overlay_ && !overlay_->parent() && !overlay_->isRunning()) overlay_->onEnter();
}

void Stage::clear() {
    pendingScene_.reset();
    pending_ = Change::None;
    if (overlay_) {
        if (overlay_->isRunning()) overlay_->onExit();
        overlay_->cleanup();
        overlay_.reset();
    }
    while (!stack_.empty()) {
        if (stack_.back()->isRunning()) stack_.back()->onExit();
        stack_.back()->cleanup();
        stack_.pop_back();
    }
}

}  // namespace kiln
