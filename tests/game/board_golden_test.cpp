// Whole games replayed: a fixed seed and a fixed script of moves give a known board, tray, score
// and clock in each mode.
#include "BoardFixture.h"

// standard library
#include <cstdint>
#include <string>
#include <vector>

namespace quorvex::testing {
namespace {

struct Move {
    int slot, column, row;  // the tray slot's piece, dropped with its reference square on a cell
};

struct GoldenCase {
    const char* name;
    int playType;
    std::uint32_t seed;
    std::vector<Move> moves;
    std::vector<std::string> board;  // rows from the top: '.' empty, else 'a' + the piece id
    std::vector<unsigned> tray;      // offer codes, in delivery order
    std::uint32_t score;
    std::string clock;  // as shown at the end; empty when the clock is hidden
};

class BoardGolden : public BoardSessionTest, public ::testing::WithParamInterface<GoldenCase> {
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
    const GoldenCase& c = GetParam();
    kiln::Random::seed(c.seed);
    launch();
    start(c.playType);
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
        const std::uint32_t before = GameData::fcurScore;
        place(c.moves[i].slot, c.moves[i].column, c.moves[i].row);
        ASSERT_GT(GameData::fcurScore, before) << "move " << i << " was not taken";
    }
    seconds(2);  // the count-up and the clearing are over
    EXPECT_EQ(boardText(), c.board);
    EXPECT_EQ(GameLayer::fgroupBoxeslist, c.tray);
    EXPECT_EQ(GameData::fcurScore, c.score);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), std::to_string(c.score));
    EXPECT_EQ(GameLayer::ftimePlaycountdownLbl->isVisible()
                  ? GameLayer::ftimePlaycountdownLbl->text()
                  : "",
              c.clock);
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardGolden,
    ::testing::Values(
        GoldenCase{"TimePlay",
                   0,
                   100,
                   {{0, 0, 0},
                    {1, 3, 0},
                    {2, 6, 0},
                    {0, 7, 0},
                    {1, 3, 1},
                    {2, 1, 3},
                    {0, 9, 0},
                    {1, 1, 4},
                    {2, 4, 1},
                    {0, 2, 1},
                    {1, 8, 2},
                    {2, 4, 3},
                    {0, 7, 1},
                    {1, 9, 3}},
                   {"..........", "..........", "..........", "..........", ".......nnn",
                    "..........", "..........", "j..kddqqn.", "..........", "jrrrrrqq.f"},
                   {0x8002},
                   109,
                   "1:59"},
        GoldenCase{"OnePlayer",
                   1,
                   101,
                   {{0, 0, 0},
                    {1, 2, 0},
                    {2, 4, 0},
                    {0, 5, 0},
                    {1, 8, 0},
                    {2, 2, 1},
                    {0, 0, 2},
                    {1, 1, 2},
                    {2, 4, 3},
                    {0, 7, 3},
                    {1, 7, 4},
                    {2, 6, 0},
                    {0, 2, 0}},
                   {"..........", "..........", "..........", "..........", "...ooo....",
                    "mmmoooiii.", "meeoooiii.", "mej.mmmooo", "..j.......", "..j......."},
                   {0x400e, 0x800f},
                   82,
                   ""},
        GoldenCase{"HardMode",
                   2,
                   102,
                   {{0, 4, 0},
                    {1, 0, 0},
                    {2, 7, 1},
                    {0, 1, 0},
                    {1, 7, 0},
                    {2, 2, 0},
                    {0, 5, 2},
                    {1, 0, 2},
                    {2, 7, 2},
                    {0, 4, 3},
                    {1, 5, 0},
                    {2, 6, 3}},
                   {"..a..a....", "a......a..", "..........", "s..aq....a", "s.aaq.mmma",
                    "sa..qkmja.", "saa.qkmja.", "s.jkkkaj..", "ccja.apppp", "..jrrrrr.."},
                   {0x200e, 0x4009, 0x8008},
                   53,
                   ""}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace quorvex::testing
