// A first whole move on the real board: a piece picked up, dropped, counted and cleared.
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

TEST_F(BoardTest, APlacedPieceFillsItsCellsAndScores) {
    launch();
    start(kOnePlayer);
    ASSERT_EQ(GameLayer::fgroupBoxeslist.size(), 3u);
    offer({3, 0, 17});
    place(0, 4, 4);
    EXPECT_EQ(tag(4, 4), 0x1000 + 3);
    EXPECT_EQ(tag(5, 5), 0x1000 + 3);
    EXPECT_EQ(GameLayer::score(), 4u);
    // The label counts up to the score, so it needs a moment before it shows the total.
    seconds(0.1);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "4");
    EXPECT_EQ(record().restoreGame, kGameStored);
    // The record keeps the plain code 3, without the 0x1000 that the board's tag carries.
    EXPECT_EQ(record().restoreGroupID[44], 3);
}

TEST_F(BoardTest, ALineClearsAndScores) {
    launch();
    start(kOnePlayer);
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "##.....###"});
    // Piece 17 fills the five-cell gap, columns 2 to 6, when placed at column 4.
    offer({17, 0, 0});
    place(0, 4, 0);
    // Five for the cells placed plus ten for the full row.
    EXPECT_EQ(GameLayer::score(), 15u);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(tag(c, 0), 20) << c;
}

}  // namespace
}  // namespace quorvex::testing
