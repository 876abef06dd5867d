// The scale and position of a portrait layer in the current design area.
#include "screens/ViewFit.h"

// standard library
#include <algorithm>

// engine
#include "engine/app/Engine.h"

// game
#include "screens/GameData.h"

namespace quorvex {

void fitPortraitToView(kiln::Node& layer) {
    const kiln::Size view = kiln::Engine::get().view().visibleSize();
    const float scale =
        std::min({1.f, view.width / GameData::SCREEN_WIDTH, view.height / GameData::SCREEN_HEIGHT});
    layer.setScale(scale);
    layer.setPosition((view.width - GameData::SCREEN_WIDTH * scale) / 2,
                      (view.height - GameData::SCREEN_HEIGHT * scale) / 2);
}

}  // namespace quorvex
