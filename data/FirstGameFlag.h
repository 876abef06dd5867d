// Whether a piece was ever placed on this data folder: what tells the first game ever from the
// others. Kept in the store under its own key beside the settings record, whose bytes it leaves
// as they are.
#pragma once

namespace quorvex::first_game {

inline constexpr const char* kStoreKey = "first_game_seen";

// True once a piece was placed, and for a record that already has games in it (a player from
// before the flag existed): their first game is long past.
bool seen();
// Stores the flag, committed with the store's next commit; nothing to do when it is stored.
void markSeen();

}  // namespace quorvex::first_game
