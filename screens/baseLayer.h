// The common base of screens: show, hide and orientation by the position of the screen's layer.
#pragma once

// engine
#include "engine/event/InputRouter.h"
#include "engine/scene/Scene.h"

namespace quorvex {

class baseLayer {
  public:
    virtual ~baseLayer() = default;

    static void show_Layer(kiln::ColorLayer* layer);  // at (0, 0)
    static void hide_Layer(
        kiln::ColorLayer* layer);  // three screen widths to the left; keeps running
    static bool orientation_Layer(kiln::ColorLayer* layer, int orientation);  // whether it is shown
    static bool isShown(const kiln::ColorLayer* layer);

    virtual bool onTouchBegan(const kiln::Touch&) { return true; }
    virtual void onTouchMoved(const kiln::Touch&) {}
    virtual void onTouchEnded(const kiln::Touch&) {}
    virtual void onTouchCancelled(const kiln::Touch&) {}

  protected:
    // Makes the screen's layer: full-screen, coloured by the theme, held in slot until the next
    // screen of the class replaces it (once per launch in the game).
    static void createScreenLayer(kiln::ColorLayer*& slot);
};

}  // namespace quorvex
