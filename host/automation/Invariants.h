// What must hold after every move of the bot player: sound cells, a tray that agrees with its
// slots, a score that adds up, a stored record that is whole and current, one instance per dialog.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// game
#include "core/BoardRules.h"

namespace kiln {
class Node;
}

namespace quorvex {
class NonVolSettings;
}

namespace quorvex::desktop {

// Each check returns what is broken, in one line, or nothing when all is well.

// Every cell code is 20 (empty) or 0x1000 + a piece id 0 to 18.
std::optional<std::string> checkCells(const rules::Cells& cells);

// The waiting pieces: at most three, one per slot, each a piece id with exactly one slot bit, each
// slot's piece carrying that code and not yet placed.
std::optional<std::string> checkTray();

// The score the board holds against the sum of every move's squares, line points and bonuses.
std::optional<std::string> checkScore(std::uint32_t expected);

// The bytes stored under the record's key: 1020 of them with a CRC that checks out, and, when the
// record in memory is clean (it has just been written), the same bytes as the record in memory.
std::optional<std::string> checkStoredRecord(std::optional<std::span<const std::uint8_t>> stored,
                                             const NonVolSettings& inMemory);

// At most one node of each dialog class in the tree under root, and that one the class's live
// instance.
std::optional<std::string> checkDialogs(kiln::Node* root);

// All of the above on the running game: the board's cells, the tray, the score (when a game is on
// the board), the store and the running scene.
std::optional<std::string> checkGame(std::optional<std::uint32_t> expectedScore);

}  // namespace quorvex::desktop
