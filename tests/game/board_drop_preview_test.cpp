// The drop preview as a player meets it, holding a piece over the board: the ghost on the cells the
// piece would take, every line it would complete lit along its whole length, and nothing where
// it does not fit or while nothing is dragged.
// standard library
#include <map>
#include <optional>
#include <ostream>
#include <set>

// engine
#include "engine/scene/Sprite.h"

// tests
#include "BoardFixture.h"

namespace quorvex {

void PrintTo(const DropLanding& landing, std::ostream* out) {
    auto list = [out](const char* name, const std::vector<int>& values) {
        *out << name << " [";
        for (int v : values) *out << ' ' << v;
        *out << " ] ";
    };
    list("cells", landing.cells);
    list("rows", landing.lines.rows);
    list("columns", landing.lines.columns);
}

namespace testing {
namespace {

using Landing = std::optional<DropLanding>;

// Row 0 and column 4 full but for the cell where they cross.
const std::vector<std::string> kCross = {
    "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
    "....#.....", "....#.....", "....#.....", "....#.....", "####.#####",
};

struct PreviewCase {
    const char* name;
    std::vector<std::string> board;
    int id;
    int column, row;  // the cell under the piece's reference square
    Landing expected;
};

std::ostream& operator<<(std::ostream& out, const PreviewCase& c) {
    return out << c.name;
}

class DropPreviewTest : public BoardTest, public ::testing::WithParamInterface<PreviewCase> {
  protected:
    // Picks up the piece in slot 0 and holds its reference square over a cell, off its centre
    // by a third of a cell as a finger is: the preview aims with the cell under the square.
    void holdOver(int column, int row) {
        engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
        seconds(0.25);
        const float off = GameData::fdynBoxWidth / 3;
        const kiln::Point target = cellCentre(column, row);
        engine.input().touchMoved(0, {target.x + off, target.y - off - GameData::fjumpY});
        frames(1);
    }
    static const Landing& shown() { return GameLayer::dropPreview().landing(); }

    // The pictures the preview draws, by the cell they lie on, bottom first.
    static std::map<int, std::vector<std::string>> drawnPictures() {
        const std::set<const kiln::Node*> cells(std::begin(GameLayer::_bgBtn),
                                                std::end(GameLayer::_bgBtn));
        std::map<int, std::vector<std::string>> drawn;
        for (kiln::Node* child : GameLayer::_layer->children()) {
            if (child->localZOrder() != DropPreview::kZ || cells.count(child)) continue;
            auto* sprite = dynamic_cast<kiln::Sprite*>(child);
            EXPECT_NE(sprite, nullptr);
            if (!sprite) continue;
            for (int i = 0; i < rules::kCellCount; ++i)
                if (sprite->position().distanceTo(cellCentre(i / 10, i % 10)) < 0.5f)
                    drawn[i].push_back(sprite->texture()->name());
        }
        return drawn;
    }
};

std::vector<int> column(int c) {
    std::vector<int> cells;
    for (int row = 0; row < 10; ++row) cells.push_back(c * 10 + row);
    return cells;
}
std::vector<int> row(int r) {
    std::vector<int> cells;
    for (int c = 0; c < 10; ++c) cells.push_back(c * 10 + r);
    return cells;
}

TEST_P(DropPreviewTest, ShowsTheGhostAndTheLinesItWouldComplete) {
    const PreviewCase& c = GetParam();
    launch();
    start(kOnePlayer);
    setBoard(c.board);
    offer({c.id, 0, 0});
    EXPECT_EQ(shown(), std::nullopt) << "nothing is dragged yet";

    holdOver(c.column, c.row);
    ASSERT_EQ(shown(), c.expected);
    if (!c.expected) {
        EXPECT_TRUE(drawnPictures().empty()) << "nothing shows where the piece does not fit";
        return;
    }
    // Every cell of a completed line is lit once; the ghost lies above on the cells it takes.
    std::set<int> lit;
    for (int k : c.expected->lines.columns)
        for (int cell : column(k)) lit.insert(cell);
    for (int k : c.expected->lines.rows)
        for (int cell : row(k)) lit.insert(cell);
    const std::set<int> taken(c.expected->cells.begin(), c.expected->cells.end());
    const std::string ghost = DropPreview::ghostPicture(c.id), glow = DropPreview::litPicture(c.id);
    const auto drawn = drawnPictures();
    for (int i = 0; i < rules::kCellCount; ++i) {
        std::vector<std::string> expected;
        if (lit.count(i)) expected.push_back(glow);
        if (taken.count(i)) expected.push_back(ghost);
        const auto found = drawn.find(i);
        EXPECT_EQ(found == drawn.end() ? std::vector<std::string>{} : found->second, expected)
            << "cell " << i;
    }

    engine.input().touchEnded(0, GameLayer::fslotPoint[0]);
    frames(1);
    EXPECT_EQ(shown(), std::nullopt) << "gone once the piece is let go";
    EXPECT_TRUE(drawnPictures().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DropPreviewTest,
    ::testing::Values(
        PreviewCase{"OneSquareOnAnEmptyBoard", kEmptyBoard, 0, 3, 3, DropLanding{{33}, {}}},
        PreviewCase{"ALyingBarOnAnEmptyBoard", kEmptyBoard, 17, 4, 5,
                    DropLanding{{25, 35, 45, 55, 65}, {}}},
        PreviewCase{"OneRow",
                    {"..........", "..........", "..........", "..........", "..........",
                     "..........", "..........", "..........", "#.#.#.#.#.", "####..####"},
                    1,
                    4,
                    0,
                    DropLanding{{40, 50}, {{}, {0}}}},
        PreviewCase{"TwoRows",
                    {"#.#.......", "..#...#...", "#...#...#.", "..#.#.....", "#.#...#.#.",
                     "##..#.##..", "#.#.#.#.#.", "...#..#...", "####..####", "####..####"},
                    3,
                    4,
                    0,
                    DropLanding{{40, 41, 50, 51}, {{}, {0, 1}}}},
        PreviewCase{"TwoColumnsOfACrowdedBoard",
                    {"#...#.#.#.", "#...#.#.#.", "#.###.#.#.", "..###..#..", "#.###.#..#",
                     "..##..#.#.", "#.##.#..#.", "..###..##.", "#.##..#.#.", "..##.#.#.."},
                    3,
                    2,
                    8,
                    DropLanding{{28, 29, 38, 39}, {{2, 3}, {}}}},
        PreviewCase{"ARowAndAColumnCrossing", kCross, 0, 4, 0, DropLanding{{40}, {{4}, {0}}}},
        PreviewCase{"NotOnAnOccupiedCell", kCross, 0, 3, 0, std::nullopt},
        PreviewCase{"NotStickingOutOfTheBoard", kEmptyBoard, 17, 1, 5, std::nullopt},
        PreviewCase{"NotOverAnOccupiedCellOfThePiece", kCross, 1, 3, 5, std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

class DropPreviewMoments : public DropPreviewTest {};

// The moments around a drag: no preview before the piece is ready, the preview as soon as it is
// ready over the board, none after a cancelled drag, after a drop nor after the game ends.
TEST_F(DropPreviewMoments, OnlyWhileAReadyPieceIsHeldWhereItFits) {
    launch();
    start(kOnePlayer);
    setBoard(kEmptyBoard);
    offer({0, 0, 0});
    // A piece lifted from its slot hangs over column 1, row 0 once the pick-up is over.
    engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
    frames(1);
    EXPECT_EQ(shown(), std::nullopt) << "still being picked up";
    seconds(0.25);
    EXPECT_EQ(shown(), (DropLanding{{10}, {}})) << "ready without a move";
    engine.input().touchCancelled(0, GameLayer::fslotPoint[0]);
    frames(1);
    EXPECT_EQ(shown(), std::nullopt) << "a cancelled drag";

    holdOver(6, 6);
    EXPECT_EQ(shown(), (DropLanding{{66}, {}}));
    engine.input().touchMoved(0, {0, 0});
    frames(1);
    EXPECT_EQ(shown(), std::nullopt) << "off the board";
    const kiln::Point finger = {cellCentre(6, 6).x, cellCentre(6, 6).y - GameData::fjumpY};
    engine.input().touchMoved(0, finger);
    frames(1);
    EXPECT_EQ(shown(), (DropLanding{{66}, {}})) << "back over the board";
    engine.input().touchEnded(0, finger);
    frames(1);
    EXPECT_EQ(tag(6, 6), rules::kOccupiedBit) << "dropped";
    EXPECT_EQ(shown(), std::nullopt) << "after the drop";

    // The clock of time play ends the game under a held piece: the piece goes back, no preview.
    start(kTimePlay);
    setBoard(kEmptyBoard);
    offer({0, 0, 0});
    holdOver(6, 6);
    ASSERT_TRUE(shown().has_value());
    seconds(121);
    EXPECT_EQ(shown(), std::nullopt) << "time is up";
}

// Hard mode's bonus blocks landing under a held piece take their cells out of its preview at once.
TEST_F(DropPreviewMoments, FollowsBonusBlocksLandingUnderTheHeldPiece) {
    launch();
    start(kHardMode);
    setBoard(kEmptyBoard);
    offer({3, -1, -1});
    place(0, 4, 4);  // 4 cells left: 10 blocks fade in and land 2 s later
    std::vector<int> landing;
    for (int i = 0; i < rules::kCellCount; ++i)
        if (GameLayer::_bgBtn[i]->childByName("bonus")) landing.push_back(i);
    ASSERT_FALSE(landing.empty());
    offer({0, -1, -1});
    const int cell = landing.front();
    holdOver(cell / 10, cell % 10);
    ASSERT_EQ(shown(), (DropLanding{{cell}, {}})) << "still free";
    seconds(2);
    ASSERT_TRUE(rules::isOccupied(tag(cell / 10, cell % 10))) << "landed";
    EXPECT_EQ(shown(), std::nullopt);
}

// Every piece colour has its ghost and lit square, drawn at a cell's size.
TEST_F(DropPreviewMoments, EveryPieceHasItsPreviewPictures) {
    launch();
    for (int id = 0; id < rules::kPieceCount; ++id)
        for (const std::string& name :
             {DropPreview::ghostPicture(id), DropPreview::litPicture(id)}) {
            kiln::Texture* texture = engine.textures().find(name);
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_EQ(texture->width(), 104) << name;
            EXPECT_EQ(texture->height(), 104) << name;
        }
}

}  // namespace
}  // namespace testing
}  // namespace quorvex
