// Whole games replayed: a fixed seed and a fixed script of moves give a known board, tray, score
// and clock in each mode.
#include "../GoldenGames.h"
#include "BoardFixture.h"

// standard library
#include <cstdint>
#include <string>
#include <vector>

namespace quorvex::testing {
namespace {

class BoardGolden : public BoardSessionTest, public ::testing::WithParamInterface<GoldenGame> {
  protected:
    static std::vector<std::string> boardText() {
        std::vector<std::string> rowsFromTop;
        for (int row = 9; row >= 0; --row) {
            std::string text;
            for (int column = 0; column < 10; ++column) {
                const int code = tag(column, row);
                text += rules::isOccupied(code) ? static_cast<char>('a' + (code & 0xFF)) : '.';
            }
            rowsFromTop.push_back(text);
        }
        return rowsFromTop;
    }
};

TEST_P(BoardGolden, AFixedScriptGivesTheKnownGame) {
    const GoldenGame& c = GetParam();
    kiln::Random::seed(c.seed);
    launch();
    start(c.playType);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        const std::uint32_t before = GameLayer::score();
        place(c.moves[i].slot, c.moves[i].column, c.moves[i].row);
        ASSERT_GT(GameLayer::score(), before) << "move " << i << " was not taken";
    }
    seconds(2);  // the count-up and the clearing are over
    EXPECT_EQ(boardText(), c.board);
    EXPECT_EQ(GameLayer::fgroupBoxeslist, c.tray);
    EXPECT_EQ(GameLayer::score(), c.score);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), std::to_string(c.score));
    EXPECT_EQ(GameLayer::ftimePlaycountdownLbl->isVisible()
                  ? GameLayer::ftimePlaycountdownLbl->text()
                  : "",
              c.clock);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardGolden, ::testing::ValuesIn(kGoldenGames),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace quorvex::testing
