// The reward of a move that clears lines: the points it won, rising and fading where the lines
// were, and for two lines or more at once a word of praise that grows with the lines.
#pragma once

// standard library
#include <cstdint>
#include <functional>
#include <vector>

// engine
#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

// game
#include "core/BoardRules.h"

namespace quorvex {

class ClearReward {
  public:
    static constexpr int kZ = 116;  // above the flying texts of the board, below its dialogs
    static constexpr const char* kName = "clear_reward";  // the node holding both texts
    static constexpr const char *kPointsName = "points", *kPraiseName = "praise";
    static constexpr double kSeconds = 1.2;  // from the move to the reward's removal

    using CellCentre = std::function<kiln::Point(int index)>;

    // Shows "+points" over layer at the middle of the cleared lines (cellCentre: a cell's centre
    // in the layer), with the praise of their number; nothing when no line was cleared.
    static void show(kiln::Node* layer, const rules::FullLines& lines, std::uint32_t points,
                     const CellCentre& cellCentre);
    // The praise for so many lines cleared at once, in the language in effect; nullptr below two.
    static const char* praiseFor(int lines);

    // A reward on the board, as a dump or a test reads it.
    struct Shown {
        const kiln::Node* node;     // rises and fades; its position is the points' centre
        const kiln::Label* points;  // "+N"
        const kiln::Label* praise;  // nullptr for one line
    };
    // The rewards over the layer now, oldest first.
    static std::vector<Shown> shownOn(const kiln::Node* layer);
};

}  // namespace quorvex
