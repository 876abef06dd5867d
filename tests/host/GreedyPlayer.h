// A greedy player's moves for a dealt game, as script lines: the model deals from the deal's seed
// as the board does, so a script can play a game whose seed the test learns only from a dump.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// game
#include "core/BoardRules.h"
#include "core/PlaySession.h"

namespace quorvex::testing {

// An opening move that fits whatever piece waits in the left slot of an empty board: the
// catalogue's squares lie within two columns either side of the reference square and four rows
// below it. A one-player game stored after it can be taken up by a script that learns its seed.
inline constexpr const char* kBlindOpening = "place 0 2 0\n";
inline constexpr int kBlindOpeningSlot = 0, kBlindOpeningIndex = 2 * 10 + 0;

// A dealt one-player or hard-mode game as a greedy player plays it after the blind opening (the
// first waiting piece that fits, on the first cell where it fits), the model dealing from the
// deal's seed as the board does: `place` lines, each after a wait long enough for hard mode's
// bonus blocks to land.
inline std::vector<std::string> greedyMovesAfterOpening(model::Mode mode, std::uint32_t seed) {
    model::PlaySession session(mode, model::Deal{"", seed});
    std::vector<std::string> moves;
    if (!session.place(kBlindOpeningSlot, kBlindOpeningIndex, 0).move.placed()) return moves;
    while (!session.over()) {
        std::optional<std::string> move;
        for (unsigned code : session.game().tray()) {
            for (int index = 0; index < 100 && !move; ++index) {
                const int slot = rules::slotOf(code);
                if (session.place(slot, index, session.timeMs() + 2500).move.placed())
                    move = "wait 2.5\nplace " + std::to_string(slot) + " " +
                           std::to_string(index / 10) + " " + std::to_string(index % 10) + "\n";
            }
            if (move) break;
        }
        if (!move) break;
        while (session.landBonus()) {
        }
        moves.push_back(*move);
    }
    return moves;
}

// Lines from to to (not included) as one script.
inline std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < lines.size(); ++i) text += lines[i];
    return text;
}

}  // namespace quorvex::testing
