// Reads the board's rewards and hint off its layer, and the first-game flag off the store.
#include "host/automation/PlayFeedbackDump.h"

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

// game
#include "data/FirstGameFlag.h"
#include "screens/board/ClearReward.h"
#include "screens/board/FirstGameHint.h"
#include "screens/board/GameLayer.h"

namespace quorvex::desktop {

// Turns the live state of the board's feedback, and one stored flag, into JSON values for the
// dump. Each function returns a new reference that the caller must release or hand on. The two
// board sections read GameLayer::_layer at the moment of the call and give an empty array or a
// JSON null when there is no board, while the flag is read from the store and needs none.
json_t* rewardsSection() {
    json_t* rewards = json_array();
    if (!GameLayer::_layer) return rewards;
    for (const ClearReward::Shown& shown : ClearReward::shownOn(GameLayer::_layer)) {
        const kiln::Point at = shown.node->position();
        json_array_append_new(
            rewards,
            json_pack(
                "{s:s, s:o, s:f, s:f, s:i, s:f}", "points", shown.points->text().c_str(), "praise",
                shown.praise ? json_string(shown.praise->text().c_str()) : json_null(), "x", at.x,
                "y", at.y, "opacity", shown.node->opacity(), "scale", shown.node->scale()));
    }
    return rewards;
}

json_t* firstGameHintSection() {
    const FirstGameHint* hint =
        GameLayer::_layer ? FirstGameHint::shownOn(GameLayer::_layer) : nullptr;
    if (!hint || !hint->isVisible()) return json_null();  // none, or held while a piece is
    json_t* cells = json_array();
    for (int cell : hint->landing()) json_array_append_new(cells, json_integer(cell));
    const kiln::Node* finger = hint->hand()->parent();
    // The "o" format hands the reference to cells over to the new object, so it is not released
    // here.
    return json_pack("{s:s, s:i, s:o, s:[ff], s:i}", "text", hint->text().c_str(), "slot",
                     hint->slot(), "cells", cells, "finger", finger->position().x,
                     finger->position().y, "opacity", finger->opacity());
}

json_t* firstGameSeenSection() {
    // Presence alone counts: a key stored with an empty text still gives true.
    return json_boolean(kiln::Engine::get().store().text(first_game::kStoreKey).has_value());
}

}  // namespace quorvex::desktop
