// Clearing and scoring as a player sees it: full lines cleared by one move, their sounds and
// shrinking squares, the count-up of the score, the best-score blink and time play's bonus.
// standard library
#include <cmath>
#include <map>

// engine
#include "engine/scene/Label.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

// Column 0 and row 0 wait for the large corner with its corner on cell 0 (id 11).
const std::vector<std::string> kCornerMissing = {
    "#.........", "#.........", "#.........", "#.........", "#.........",
    "#.........", "#.........", "..........", "..........", "...#######"};
// Columns 3 to 7 full but for row 0: a lying bar of 5 on cell (5, 0) completes all five.
const std::vector<std::string> kFiveColumnsMissing = {
    "...#####..", "...#####..", "...#####..", "...#####..", "...#####..",
    "...#####..", "...#####..", "...#####..", "...#####..", ".........."};

template <class Case>
std::string nameOfCase(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

class BoardScoring : public BoardTest {
  protected:
    // Drags a piece onto a cell and lets go; the frame after the release has not run yet.
    void dropOn(int slot, int column, int row) {
        const kiln::Point target = cellCentre(column, row);
        const kiln::Point finger{target.x, target.y - GameData::fjumpY};
        engine.input().touchBegan(0, GameLayer::fslotPoint[slot]);
        seconds(0.25);
        engine.input().touchMoved(0, finger);
        frames(1);
        engine.input().touchEnded(0, finger);
    }
    static int shownScore() { return std::stoi(GameLayer::fcurScoresLbl->text()); }
    // How many times a node goes invisible while the game runs for the given time.
    int hiddenSpells(const kiln::Node* node, double duration) {
        int spells = node->isVisible() ? 0 : 1;
        for (int i = 0; i < static_cast<int>(duration * 60 + 0.5); ++i) {
            const bool wasVisible = node->isVisible();
            frames(1);
            if (wasVisible && !node->isVisible()) ++spells;
        }
        return spells;
    }
    // The flying texts of the board ("+N" of time play), by text.
    static std::map<std::string, kiln::Label*> flyingTexts() {
        std::map<std::string, kiln::Label*> found;
        for (kiln::Node* child : GameLayer::_layer->children())
            if (auto* label = dynamic_cast<kiln::Label*>(child);
                label && label->text().starts_with("+"))
                found[label->text()] = label;
        return found;
    }
    int soundIndex(const std::string& file) const {
        const auto all = sounds();
        const auto at = std::find(all.begin(), all.end(), file);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }
};

TEST_F(BoardScoring, OneCornerPieceClearsARowAndAColumnTogether) {
    launch();
    start(kOnePlayer);
    setBoard(kCornerMissing);
    offer({11, 0, 0});
    forgetSounds();
    dropOn(0, 0, 0);

    for (int i = 0; i < 10; ++i) {
        for (const int index : {i, i * 10}) {  // column 0 and row 0
            EXPECT_EQ(GameLayer::_bgBtn[index]->tag(), 20) << "cell " << index;
            EXPECT_EQ(GameLayer::_bgBtn[index]->localZOrder(), GameLayer::kClearedCellZ);
        }
    }
    EXPECT_EQ(GameLayer::filledCount(), 0) << "19 cells cleared, the board is empty";
    EXPECT_EQ(GameLayer::score(), 5u + 30u) << "five squares and two lines";
    EXPECT_EQ(soundCount(kColumnsSound), 1);
    EXPECT_EQ(soundCount(kRowsSound), 1);
    EXPECT_LT(soundIndex(kColumnsSound), soundIndex(kRowsSound)) << "columns sound first";
}

TEST_F(BoardScoring, ClearedSquaresShrinkFromTheMiddleOfEachLineOutwards) {
    launch();
    start(kOnePlayer);
    setBoard(kCornerMissing);
    offer({11, 0, 0});
    dropOn(0, 0, 0);

    // Along column 0 position k is the row; along row 0 it is the column. Cell 0 is k = 0 of both.
    struct Watch {
        int index, k;
        double shrinks = -1, empties = -1;  // when it starts to shrink; when it shows an empty cell
    };
    std::vector<Watch> watched;
    for (int k = 0; k < 10; ++k) {
        watched.push_back({k, k});
        if (k > 0) watched.push_back({k * 10, k});
    }
    for (int frame = 0; frame <= 40; ++frame) {
        const double t = frame * kFrame;
        for (Watch& w : watched) {
            const kiln::Sprite* square = GameLayer::_bgBtn[w.index]->overlay();
            if (w.shrinks < 0 && square->scale() < 1) w.shrinks = t;
            if (w.empties < 0 && square->texture()->name() == "1x1bg.png") w.empties = t;
        }
        frames(1);
    }
    for (const Watch& w : watched) {
        const double delay = std::abs(w.k - 4.5) * 0.05;
        SCOPED_TRACE("cell " + std::to_string(w.index));
        EXPECT_GE(w.shrinks, delay);
        EXPECT_LE(w.shrinks, delay + kFrame + 1e-6);
        EXPECT_GE(w.empties, delay + 0.2 - 1e-6);
        EXPECT_LE(w.empties, delay + 0.2 + kFrame + 1e-6);
        EXPECT_EQ(GameLayer::_bgBtn[w.index]->overlay()->scale(), 1.f) << "a whole empty cell";
    }
}

// A cleared cell is free at once, and a square placed on it while it still shrinks away stays
// drawn: the new square stops the clearing animation.
TEST_F(BoardScoring, ASquarePlacedOnACellStillShrinkingAwayStaysDrawn) {
    launch();
    start(kOnePlayer);
    std::vector<std::string> columnZeroButItsFoot(9, "#.........");
    columnZeroButItsFoot.push_back("..........");
    setBoard(columnZeroButItsFoot);
    offer({0, 2, 9});
    place(0, 0, 0);  // fills column 0: its cells shrink away for up to 0.425 s
    place(2, 0, 0);  // a standing bar of 3 on rows 0 to 2, 0.27 s later
    seconds(1);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(tag(0, row), rules::kOccupiedBit + 9);
        const kiln::Sprite* square = cell(0, row)->overlay();
        EXPECT_TRUE(square->isVisible());
        EXPECT_EQ(square->scale(), 1.f);
        EXPECT_EQ(square->texture()->name(), "3x1.png");
    }
}

TEST_F(BoardScoring, FiveColumnsAtOnceCountUpOnePointEveryHundredthOfASecond) {
    launch();
    start(kOnePlayer);
    setBoard(kFiveColumnsMissing);
    offer({17, 0, 0});
    dropOn(0, 5, 0);

    EXPECT_EQ(GameLayer::score(), 155u) << "5 squares and 150 for five lines";
    EXPECT_EQ(GameLayer::filledCount(), 0);
    EXPECT_EQ(shownScore(), 0) << "the count-up starts from the old score";
    int previous = 0;
    for (int frame = 1; frame <= 100; ++frame) {  // about 1.67 s
        frames(1);
        const int shown = shownScore();
        const double expected = std::min(155.0, std::floor(frame * kFrame / 0.01));
        EXPECT_NEAR(shown, expected, 1.0) << "after " << frame << " frames";
        EXPECT_GE(shown, previous);
        previous = shown;
        if (frame == 30) {
            EXPECT_NEAR(shown, 50, 1) << "after 0.5 s";
        }
    }
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "155");
    seconds(1);
    EXPECT_EQ(GameLayer::fcurScoresLbl->text(), "155") << "and it stops there";
}

// --- the best-score blink ---------------------------------------------------------------------

struct BlinkCase {
    const char* name;
    std::int32_t best;
    int blinkingMove;  // the move of each game that passes the best first; -1: none does
};

class BoardBestScoreBlink : public BoardScoring, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BoardBestScoreBlink, OnceAGameOnTheFirstMoveThatPassesAStoredBest) {
    const BlinkCase& c = GetParam();
    launch();
    record().setHighestScores(1, c.best);
    struct Move {
        int slot, column, row;
    };
    // 4, 9 and 4 squares: the score goes 4, 13, 17 without clearing anything.
    const Move moves[] = {{0, 0, 0}, {1, 5, 5}, {2, 8, 0}};
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE("game " + std::to_string(game + 1));
        start(kOnePlayer);
        setBoard(kEmptyBoard);
        offer({3, 14, 3});
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE("move " + std::to_string(m + 1));
            forgetSounds();
            dropOn(moves[m].slot, moves[m].column, moves[m].row);
            const bool blinks = m == c.blinkingMove;
            EXPECT_EQ(soundCount(kBestScoreSound), blinks ? 1 : 0);
            EXPECT_EQ(hiddenSpells(GameLayer::fhighestScoresLbl, 0.5), blinks ? 4 : 0);
            EXPECT_TRUE(GameLayer::fhighestScoresLbl->isVisible());
            EXPECT_EQ(GameLayer::fhighestScoresLbl->text(), std::to_string(c.best))
                << "the label keeps the stored best";
        }
        EXPECT_EQ(GameLayer::score(), 17u);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardBestScoreBlink,
                         ::testing::Values(BlinkCase{"FirstGameWithoutABest", 0, -1},
                                           BlinkCase{"PassedOnTheSecondMove", 10, 1},
                                           BlinkCase{"EqualledThenPassed", 13, 2},
                                           BlinkCase{"NeverPassed", 20, -1}),
                         nameOfCase<BlinkCase>);

// --- time play's bonus seconds ----------------------------------------------------------------

struct TimeBonusCase {
    const char* name;
    int playType;
    std::vector<std::string> board;
    int id;
    const char* text;  // the flying text, or nullptr for none
    unsigned seconds;
};

class BoardTimeBonus : public BoardScoring, public ::testing::WithParamInterface<TimeBonusCase> {};

const std::vector<std::string> kRowZeroMissingOne = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", "#####.####"};
const std::vector<std::string> kRowsZeroAndOneMissingOne = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "#####.####", "#####.####"};

TEST_P(BoardTimeBonus, LinesBuySecondsInTimePlayOnly) {
    const TimeBonusCase& c = GetParam();
    launch();
    start(c.playType);
    setBoard(c.board);
    offer({c.id, 0, 0});
    const unsigned timeBefore = GameLayer::ftimeplay_time();
    dropOn(0, 5, 0);
    ASSERT_EQ(tag(5, 0), 20) << "the move cleared its lines";

    EXPECT_EQ(GameLayer::ftimeplay_time(), timeBefore + c.seconds);
    auto texts = flyingTexts();
    if (!c.text) {
        EXPECT_TRUE(texts.empty()) << texts.begin()->first;
        return;
    }
    ASSERT_EQ(texts.size(), 1u);
    kiln::Label* label = texts.at(c.text);
    EXPECT_EQ(label->position(), cellCentre(5, 0)) << "it flies from the placed piece";
    EXPECT_EQ(label->localZOrder(), GameLayer::kFlyingTextZ);
    EXPECT_EQ(label->fontName(), "Optima-BoldItalic");
    EXPECT_EQ(label->textColor(), (kiln::Rgb{255, 0, 0}));
    seconds(1.05);
    const kiln::Rect clock = GameLayer::ftimePlaycountdownLbl->boundingBox();
    EXPECT_GT(label->boundingBox().minX(), clock.maxX()) << "it flies to rest beside the clock";
    seconds(0.6);
    EXPECT_TRUE(flyingTexts().empty()) << "then fades away";
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardTimeBonus,
    ::testing::Values(TimeBonusCase{"TimePlayOneLine", 0, kRowZeroMissingOne, 0, "+1", 1},
                      TimeBonusCase{"TimePlayTwoLines", 0, kRowsZeroAndOneMissingOne, 2, "+3", 3},
                      TimeBonusCase{"OnePlayerTwoLines", 1, kRowsZeroAndOneMissingOne, 2, nullptr,
                                    0},
                      TimeBonusCase{"HardModeOneLine", 2, kRowZeroMissingOne, 0, nullptr, 0}),
    nameOfCase<TimeBonusCase>);

}  // namespace
}  // namespace quorvex::testing
