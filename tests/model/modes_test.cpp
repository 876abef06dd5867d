// The mode table against the games the model plays: each mode's game starts, runs its clock and
// ends as its row says, and the names a record, the settings record or a report gives find it.
#include "core/Modes.h"

// standard library
#include <random>
#include <string>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardGame.h"

namespace quorvex::model {
namespace {

class EveryMode : public ::testing::TestWithParam<ModeRules> {};

TEST_P(EveryMode, StartsRunsItsClockAndEndsAsItsRowSays) {
    const ModeRules& row = GetParam();
    std::mt19937 generator(7);
    BoardGame game(row.mode, [&] { return static_cast<std::uint32_t>(generator()); });
    EXPECT_EQ(game.modeRules().name, row.name);
    EXPECT_EQ(bits::count(game.occupied()), row.prefilledCells);
    const bool countdown = row.clock == Clock::Countdown;
    EXPECT_EQ(game.clockLength(), countdown ? row.clockSeconds : 0u);

    // An hour without a move: only a countdown ends the game, at its length.
    const Passage passage = game.advance(3'600'000);
    EXPECT_EQ(passage.end, countdown ? End::TimeUp : End::None);
    EXPECT_EQ(game.clockElapsed(), countdown ? row.clockSeconds : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryMode, ::testing::ValuesIn(kModes),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ModeTable, NamesPlayTypesAndBoardsFindTheirRow) {
    for (const ModeRules& row : kModes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(modeNamed(row.name), row.mode);
        EXPECT_EQ(modeOfPlayType(row.playType), row.mode);
        EXPECT_STREQ(bestBoard(row.playType), row.leaderboard);
    }
    // Play type 3 has a best score and a board, but no mode.
    EXPECT_EQ(modeOfPlayType(3), std::nullopt);
    EXPECT_STREQ(bestBoard(3), "2player");
    EXPECT_EQ(modeOfPlayType(-1), std::nullopt);
    EXPECT_EQ(modeNamed("two_player"), std::nullopt);
    EXPECT_EQ(modeNamed(""), std::nullopt);
}

}  // namespace
}  // namespace quorvex::model
