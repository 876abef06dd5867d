// Time play's clock and the seconds a cleared line wins, at every frame size: the clock centred
// over the board, the "+1" at rest beside the clock's text and clear of it.
// standard library
#include <ostream>
#include <sstream>
#include <string>

// engine
#include "engine/scene/Label.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

struct FrameCase {
    const char* name;
    kiln::Size frame;
    int orientation;  // 1 portrait, 3 landscape
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
    return out << c.name;
}

std::string boxText(const kiln::Rect& r) {
    std::ostringstream out;
    out << "[" << r.minX() << ", " << r.minY() << " .. " << r.maxX() << ", " << r.maxY() << "]";
    return out.str();
}

class TimePlayClockLayout : public BoardTest, public ::testing::WithParamInterface<FrameCase> {
  protected:
    // The flying texts on the board showing text.
    static std::vector<kiln::Label*> flyingTexts(const std::string& text) {
        std::vector<kiln::Label*> found;
        for (kiln::Node* child : GameLayer::_layer->children())
            if (auto* label = dynamic_cast<kiln::Label*>(child);
                label && child->localZOrder() == GameLayer::kFlyingTextZ && label->text() == text)
                found.push_back(label);
        return found;
    }
    // Drops slot 0's piece with its reference square on a cell, touching the view where the
    // board's layer is drawn (scaled and shifted in landscape).
    void placeThroughTheView(int column, int row) {
        kiln::Node* board = GameLayer::_layer;
        const kiln::Point target = cellCentre(column, row);
        const kiln::Point finger =
            board->convertToWorldSpace({target.x, target.y - GameData::fjumpY});
        engine.input().touchBegan(0, board->convertToWorldSpace(GameLayer::fslotPoint[0]));
        seconds(0.25);
        engine.input().touchMoved(0, finger);
        frames(1);
        engine.input().touchEnded(0, finger);
        frames(1);
    }
};

TEST_P(TimePlayClockLayout, TheClockIsCentredAndTheBonusRestsBesideItsText) {
    const FrameCase& c = GetParam();
    launch(c.frame);
    start(kTimePlay);
    host_entry::orientationChanged(c.orientation);
    frames(1);
    const kiln::Node* clock = GameLayer::ftimePlaycountdownLbl;
    const kiln::Rect left = cell(0, 0)->boundingBox(), right = cell(9, 0)->boundingBox();
    EXPECT_NEAR(clock->boundingBox().midX(), (left.minX() + right.maxX()) / 2, 0.5)
        << "centred over the board";
    EXPECT_GT(clock->boundingBox().minY(), cell(0, 9)->boundingBox().maxY()) << "over the board";

    // Row 0 full but its first cell: a single square there clears it and wins one second.
    std::vector<std::string> board = kEmptyBoard;
    board[9] = ".#########";
    setBoard(board);
    offer({0, 0, 0});
    placeThroughTheView(0, 0);
    ASSERT_EQ(GameLayer::ftimeplay_time(), 121u);
    ASSERT_EQ(flyingTexts("+1").size(), 1u);
    const kiln::Label* bonus = flyingTexts("+1").front();

    seconds(1.1);  // landed, fading out
    ASSERT_EQ(flyingTexts("+1").size(), 1u) << "still readable";
    const kiln::Rect rest = bonus->boundingBox(), time = clock->boundingBox();
    EXPECT_FALSE(rest.intersects(time)) << "bonus " << boxText(rest) << ", clock " << boxText(time);
    EXPECT_GT(rest.minX(), time.maxX()) << "beside the clock, after the time";
    EXPECT_LT(rest.minY(), time.maxY()) << "on the clock's line";
    EXPECT_LE(rest.maxX(), GameData::SCREEN_WIDTH) << "on the screen";
    EXPECT_LE(rest.maxY(), GameData::SCREEN_HEIGHT) << "on the screen";

    seconds(0.5);
    EXPECT_TRUE(flyingTexts("+1").empty()) << "faded out and gone";
}

INSTANTIATE_TEST_SUITE_P(Frames, TimePlayClockLayout,
                         ::testing::Values(FrameCase{"Phone540x960", {540, 960}, 1},
                                           FrameCase{"Phone1080x1920", {1080, 1920}, 1},
                                           FrameCase{"Tablet1536x2048", {1536, 2048}, 1},
                                           FrameCase{"Landscape1920x1080", {1080, 1920}, 3}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace quorvex::testing
