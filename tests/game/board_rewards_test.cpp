// The reward of a clearing move as the player sees it: the points won where the lines were,
// rising and fading, a word of praise for two lines or more that grows with them, and no sound
// beyond the specified ones.
// standard library
#include <ostream>
#include <string>
#include <vector>

// game
#include "screens/board/ClearReward.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

const std::string kEmpty = "..........";

struct RewardCase {
    const char* name;
    std::vector<std::string> board;  // rows from the top
    int id, column, row;             // the piece and where its reference square goes
    const char* points;
    const char* praise;              // nullptr: none
    std::vector<int> columns, rows;  // the lines it clears
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

// Row 0 waits for a single square on (5, 0); rows 0 and 1 for a 2 x 2 block on (4, 0); columns 3
// to 6 for a lying bar of 4 on (4, 0), columns 3 to 7 for a lying bar of 5 on (5, 0).
const std::vector<std::string> kOneRow = {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
                                          kEmpty, kEmpty, kEmpty, kEmpty, "#####.####"};
const std::vector<std::string> kTwoRows = {kEmpty, kEmpty, kEmpty, kEmpty,       kEmpty,
                                           kEmpty, kEmpty, kEmpty, "####..####", "####..####"};
const std::vector<std::string> kFourColumns = {
    "...####...", "...####...", "...####...", "...####...", "...####...",
    "...####...", "...####...", "...####...", "...####...", kEmpty};
const std::vector<std::string> kFiveColumns = {
    "...#####..", "...#####..", "...#####..", "...#####..", "...#####..",
    "...#####..", "...#####..", "...#####..", "...#####..", kEmpty};

const RewardCase kRewardCases[] = {
    {"OneRow", kOneRow, 0, 5, 0, "+11", nullptr, {}, {0}},
    {"TwoRows", kTwoRows, 3, 4, 0, "+34", "Good!", {}, {0, 1}},
    {"FourColumns", kFourColumns, 15, 4, 0, "+104", "Excellent!", {3, 4, 5, 6}, {}},
    {"FiveColumns", kFiveColumns, 17, 5, 0, "+155", "Amazing!", {3, 4, 5, 6, 7}, {}},
};

class BoardRewards : public BoardTest {
  protected:
    BoardRewards() {
        launch();
        start(kOnePlayer);
    }
    // Sets the board, offers the piece alone and drops it; the frame after the release has not
    // run yet.
    void clearWith(const std::vector<std::string>& board, int id, int column, int row) {
        setBoard(board);
        offer({id, -1, -1});
        const kiln::Point target = cellCentre(column, row);
        engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
        seconds(0.25);
        engine.input().touchMoved(0, {target.x, target.y - GameData::fjumpY});
        frames(1);
        engine.input().touchEnded(0, {target.x, target.y - GameData::fjumpY});
    }
    static std::vector<ClearReward::Shown> rewards() {
        return ClearReward::shownOn(GameLayer::_layer);
    }
    // The middle of the cleared lines: across, of the columns (or the board); up, of the rows.
    static kiln::Point middleOf(const std::vector<int>& columns, const std::vector<int>& rows) {
        kiln::Point middle = (cellCentre(0, 0) + cellCentre(9, 9)) / 2;
        if (!columns.empty()) middle.x = 0;
        for (int c : columns) middle.x += cellCentre(c, 0).x / static_cast<float>(columns.size());
        if (!rows.empty()) middle.y = 0;
        for (int r : rows) middle.y += cellCentre(0, r).y / static_cast<float>(rows.size());
        return middle;
    }
    static kiln::Rect boardBox() {
        const kiln::Rect low = cell(0, 0)->boundingBox(), high = cell(9, 9)->boundingBox();
        return {low.origin, {high.maxX() - low.minX(), high.maxY() - low.minY()}};
    }
};

class BoardRewardCases : public BoardRewards, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(BoardRewardCases, ShowTheMovesPointsWhereTheLinesWereAndPraiseFromTwoLines) {
    const RewardCase& c = GetParam();
    const std::uint32_t before = GameLayer::score();
    forgetSounds();
    clearWith(c.board, c.id, c.column, c.row);

    const auto shown = rewards();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_NE(shown[0].points, nullptr);
    EXPECT_EQ(shown[0].points->text(), c.points);
    EXPECT_EQ(shown[0].points->text(), "+" + std::to_string(GameLayer::score() - before))
        << "the points the score counts up by";
    if (c.praise) {
        ASSERT_NE(shown[0].praise, nullptr);
        EXPECT_EQ(shown[0].praise->text(), c.praise);
        EXPECT_GT(shown[0].praise->position().y, shown[0].points->position().y) << "above";
    } else {
        EXPECT_EQ(shown[0].praise, nullptr);
    }
    const kiln::Point middle = middleOf(c.columns, c.rows);
    EXPECT_NEAR(shown[0].node->position().x, middle.x, 0.5f);
    EXPECT_NEAR(shown[0].node->position().y, middle.y, 0.5f);
    EXPECT_EQ(shown[0].node->localZOrder(), ClearReward::kZ);

    // It rises and fades while it lasts, and is gone after its time.
    const kiln::Retained<kiln::Node> node(const_cast<kiln::Node*>(shown[0].node));
    const kiln::Point start = node->position();
    seconds(0.3);
    const float riseEarly = node->position().y - start.y;
    const std::uint8_t opacityEarly = node->displayedOpacity();
    seconds(0.6);
    EXPECT_GT(riseEarly, 0.f);
    EXPECT_GT(node->position().y - start.y, riseEarly);
    EXPECT_EQ(node->position().x, start.x) << "straight up";
    EXPECT_EQ(opacityEarly, 255) << "in full at first";
    EXPECT_LT(node->displayedOpacity(), opacityEarly);
    EXPECT_FALSE(rewards().empty()) << "still there at 0.9 s";
    seconds(ClearReward::kSeconds - 0.9 + 2 * kFrame);
    EXPECT_TRUE(rewards().empty());
    EXPECT_EQ(node->parent(), nullptr);

    // The sounds of the move are the specified ones alone: the line sound, then the drop.
    const char* lineSound = c.rows.empty() ? kColumnsSound : kRowsSound;
    EXPECT_EQ(sounds(), (std::vector<std::string>{lineSound, kDropSound}));
}

INSTANTIATE_TEST_SUITE_P(Board, BoardRewardCases, ::testing::ValuesIn(kRewardCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BoardRewards, AMoveThatClearsNothingShowsNoReward) {
    clearWith(kEmptyBoard, 3, 4, 4);
    ASSERT_TRUE(rules::isOccupied(tag(4, 4))) << "the piece was placed";
    EXPECT_TRUE(rewards().empty());
}

TEST_F(BoardRewards, ThePraiseGrowsWithTheLines) {
    float size[2] = {};
    for (int i = 0; i < 2; ++i) {
        const RewardCase& c = kRewardCases[i == 0 ? 1 : 2];  // two lines, then four
        clearWith(c.board, c.id, c.column, c.row);
        ASSERT_EQ(rewards().size(), 1u);
        size[i] = rewards()[0].praise->fontSize();
        seconds(ClearReward::kSeconds + kFrame);
    }
    EXPECT_GT(size[1], size[0]);
}

// Lines at an edge: the word stays on the board across, and its rise stays below the board's
// top, clear of the score above it.
TEST_F(BoardRewards, ARewardOverAnEdgeStaysWithinTheBoard) {
    const std::vector<std::string> leftColumns = {
        kEmpty,       "##........", "##........", "##........", "##........",
        "##........", "##........", "##........", "##........", "##........"};
    const std::vector<std::string> topRows = {"####..####", "####..####", kEmpty, kEmpty, kEmpty,
                                              kEmpty,       kEmpty,       kEmpty, kEmpty, kEmpty};
    const RewardCase edges[] = {
        {"LeftColumns", leftColumns, 1, 0, 9, "+32", "Good!", {0, 1}, {}},
        {"TopRows", topRows, 3, 4, 8, "+34", "Good!", {}, {8, 9}},
    };
    const kiln::Rect board = boardBox();
    const float edge = 1.5f;  // the board reaches half the gap between cells beyond its cells
    for (const RewardCase& c : edges) {
        SCOPED_TRACE(c.name);
        clearWith(c.board, c.id, c.column, c.row);
        ASSERT_EQ(rewards().size(), 1u);
        const kiln::Label* word = rewards()[0].praise;
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->text(), c.praise);
        float highest = 0;
        for (int frame = 0; frame < ClearReward::kSeconds * 60 - 1; ++frame) {
            const kiln::Rect box = word->boundingBox();
            const kiln::Point low = word->parent()->convertToWorldSpace(box.origin);
            const kiln::Point high = word->parent()->convertToWorldSpace({box.maxX(), box.maxY()});
            EXPECT_GE(low.x, board.minX() - edge);
            EXPECT_LE(high.x, board.maxX() + edge);
            highest = std::max(highest, high.y);
            frames(1);
        }
        EXPECT_LE(highest, board.maxY() + edge);
        seconds(0.1);
    }
}

}  // namespace
}  // namespace quorvex::testing
