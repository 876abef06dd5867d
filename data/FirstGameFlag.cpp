// The first-game flag in the engine's key-value store.
#include "data/FirstGameFlag.h"

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

// game
#include "data/NonVolSettings.h"

namespace quorvex::first_game {

namespace {

constexpr const char* kSeen = "1";

kiln::KeyValueStore& store() {
    return kiln::Engine::get().store();
}

// Games were played on this record: a best score, a finished game or an unfinished one.
bool recordHasGames(const NonVolSettings& s) {
    bool best = false;
    for (std::int32_t type = 0; type < kPlayTypeCount; ++type) best |= s.highestScoreOf(type) != 0;
    return best || s.playTimes != 0 || s.restoreGame == kGameStored;
}

}  // namespace

bool seen() {
    return store().text(kStoreKey).has_value() || recordHasGames(*NonVolSettings::getInstance());
}

void markSeen() {
    if (store().text(kStoreKey)) return;
    store().setText(kStoreKey, kSeen);
    store().flushSoon();
}

}  // namespace quorvex::first_game
