// The page's canvas at the device's pixel ratio, and the page's safe area.
#pragma once

// engine
#include "engine/render/View.h"

namespace kiln {

class Window;

// A page's canvas is laid out in CSS pixels, and a screen shows devicePixelRatio of its own pixels
// for each. The canvas's backing store, the window SDL draws into and the view's frame are kept
// at the canvas's CSS size times that ratio, so that the game draws one picture pixel a device
// pixel and touches map into the same pixels; SDL's page driver resets the store to the CSS size
// at every resize of the page, and a change of ratio alone (zoom, another screen) is told to SDL
// as a resize. The page's safe-area insets (env(safe-area-inset-*): a notch, rounded corners) go
// to the view in those pixels.
class BrowserCanvas {
  public:
    BrowserCanvas(Window& window, View& view);
    ~BrowserCanvas();
    BrowserCanvas(const BrowserCanvas&) = delete;
    BrowserCanvas& operator=(const BrowserCanvas&) = delete;

    // Sizes the window and the view's frame to the canvas as the page shows it now, and takes the
    // page's insets; true when either changed.
    bool follow();

  private:
    Window& window_;
    View& view_;
};

}  // namespace kiln
