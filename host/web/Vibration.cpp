// The browser's navigator.vibrate, where it has one; a pattern is on and off times in ms.
#include "host/web/Vibration.h"

// standard library
#include <iterator>

// libraries
#include <emscripten/emscripten.h>

// engine
#include "engine/app/Engine.h"

// game
#include "data/NonVolSettings.h"
#include "screens/board/GameLayer.h"

namespace quorvex::desktop {

namespace {

constexpr int kClearBuzzMs = 40;
constexpr int kEndBuzzMs[] = {80, 60, 160};

bool soundOn() {
    return NonVolSettings::getInstance()->voiceEnable == 0;
}

void buzz(const int* pattern, int count) {
    if (!soundOn()) return;
    EM_ASM(
        {
            if (!navigator.vibrate) return;
            navigator.vibrate(Array.from(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1)));
        },
        pattern, count);
}

}  // namespace

Vibration::Vibration() : wasOver_(GameLayer::fgameover()) {
    kiln::Engine::get().notices().subscribe(this, "event_gamelayer_linescleared",
                                            [](kiln::RefCounted*) { buzz(&kClearBuzzMs, 1); });
}

Vibration::~Vibration() {
    kiln::Engine::get().notices().unsubscribeAll(this);
}

void Vibration::afterFrames() {
    const bool over = GameLayer::fgameover();
    if (over && !wasOver_) buzz(kEndBuzzMs, static_cast<int>(std::size(kEndBuzzMs)));
    wasOver_ = over;
}

}  // namespace quorvex::desktop
