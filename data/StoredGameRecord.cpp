// The stored game's record in the engine's key-value store.
#include "data/StoredGameRecord.h"

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

namespace quorvex::stored_game_record {

std::optional<std::string> read() {
    return kiln::Engine::get().store().text(kStoreKey);
}

void write(std::string_view text) {
    kiln::Engine::get().store().setText(kStoreKey, text);
}

}  // namespace quorvex::stored_game_record
