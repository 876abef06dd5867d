// The canvas's backing store in device pixels, kept so across resizes and changes of ratio.
#include "engine/app/sdl/BrowserCanvas.h"

// standard library
#include <algorithm>
#include <cmath>

// libraries
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

// engine
#include "engine/app/sdl/Window.h"

namespace kiln {

namespace {

constexpr const char* kCanvas = "#canvas";

// The safe-area insets in CSS pixels, read from a probe whose padding is those insets.
View::Insets cssSafeInsets() {
    View::Insets insets;
    insets.top = static_cast<float>(EM_ASM_DOUBLE({ return Module.qxSafeInset('Top'); }));
    insets.right = static_cast<float>(EM_ASM_DOUBLE({ return Module.qxSafeInset('Right'); }));
    insets.bottom = static_cast<float>(EM_ASM_DOUBLE({ return Module.qxSafeInset('Bottom'); }));
    insets.left = static_cast<float>(EM_ASM_DOUBLE({ return Module.qxSafeInset('Left'); }));
    return insets;
}

}  // namespace

BrowserCanvas::BrowserCanvas(Window& window, View& view) : window_(window), view_(view) {
    EM_ASM({
        var probe = document.createElement('div');
        probe.style.cssText =
            'position: fixed; visibility: hidden; pointer-events: none; ' +
            'padding: env(safe-area-inset-top, 0px) env(safe-area-inset-right, 0px) ' +
            'env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px)';
        document.body.appendChild(probe);
        Module.qxSafeInset = function(side) {
            return parseFloat(getComputedStyle(probe)['padding' + side]) || 0;
        };
        // A new ratio with the same CSS size sends no resize of its own: one is sent, and the
        // watch moves to the new ratio.
        var watchRatio = function() {
            var ratio = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
            var changed = function() {
                ratio.removeEventListener('change', changed);
                watchRatio();
                window.dispatchEvent(new Event('resize'));
            };
            ratio.addEventListener('change', changed);
            Module.qxStopRatioWatch = function() {
                ratio.removeEventListener('change', changed);
            };
        };
        watchRatio();
    });
}

BrowserCanvas::~BrowserCanvas() {
    EM_ASM({ Module.qxStopRatioWatch(); });
}

bool BrowserCanvas::follow() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const Size pixels{static_cast<float>(std::max(1.0, std::round(cssWidth * ratio))),
                      static_cast<float>(std::max(1.0, std::round(cssHeight * ratio)))};
    View::Insets insets = cssSafeInsets();
    for (float* side : {&insets.left, &insets.top, &insets.right, &insets.bottom})
        *side = std::round(*side * static_cast<float>(ratio));
    const bool resized = window_.size() != pixels || view_.frameSize() != pixels;
    if (window_.size() != pixels) window_.resize(pixels);
    view_.setFrameSize(pixels);
    const bool moved = view_.safeInsets() != insets;
    view_.setSafeInsets(insets);
    return resized || moved;
}

}  // namespace kiln
