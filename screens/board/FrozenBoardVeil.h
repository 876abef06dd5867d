// A finished board whose result was closed: the board and the tray dimmed darker in either theme
// under a line saying that a tap brings the result back, and the tap that does.
#pragma once

// standard library
#include <functional>

// engine
#include "engine/base/Geometry.h"
#include "engine/event/InputRouter.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace quorvex {

class FrozenBoardVeil : public kiln::Node {
  public:
    // Above the tray's pieces and the flying texts, below the dialogs.
    static constexpr int kZ = 116;
    static constexpr const char* kLinePanel = "UI_gameoverlayer_1/result_line.png";

    // reopen: what a tap on the covered part of the screen does.
    static FrozenBoardVeil* create(std::function<void()> reopen);
    // The veil among the children of a screen's layer, or null.
    static FrozenBoardVeil* on(const kiln::Node* layer);
    bool init() override;

    // Covers the board (its cells' box in the parent's space), everything below it and the tray
    // there, in the theme and the language in effect.
    void cover(kiln::Rect board);
    void uncover();
    bool isCovering() const { return isVisible(); }

    kiln::Rect coveredArea() const { return fdim->boundingBox(); }
    const kiln::ColorLayer* dimming() const { return fdim; }
    kiln::Label* line() const { return fline; }

  private:
    void dim(kiln::Rect board);
    void showLine(kiln::Point centre);
    bool onTouchBegan(const kiln::Touch& touch) const;
    void onTouchEnded();

    std::function<void()> freopen;
    kiln::ColorLayer* fdim = nullptr;
    kiln::NineSliceSprite* fpanel = nullptr;
    kiln::Label* fline = nullptr;
};

}  // namespace quorvex
