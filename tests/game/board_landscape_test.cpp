// A landscape view shows the portrait screens whole: scaled to its height, centred, and still
// played by touch at the scaled positions.
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

kiln::Rect worldBox(const kiln::Node* node) {
    const kiln::Rect box = node->boundingBox();
    const kiln::Point a = node->parent()->convertToWorldSpace(box.origin);
    const kiln::Point b = node->parent()->convertToWorldSpace({box.maxX(), box.maxY()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TEST_F(BoardTest, InLandscapeTheWholeBoardIsOnScreenAndPlayable) {
    launch();
    start(kOnePlayer);
    offer({3, 0, 0});
    host_entry::orientationChanged(3);
    frames(1);
    const kiln::Rect view{0, 0, 1920, 1080};
    for (BlockBtn* cell : GameLayer::_bgBtn) {
        const kiln::Rect box = worldBox(cell);
        ASSERT_TRUE(view.contains(box.origin) && view.contains({box.maxX(), box.maxY()}))
            << "cell at " << box.origin.x << ", " << box.origin.y;
    }
    EXPECT_NEAR(worldBox(cell(0, 0)).minX() + worldBox(cell(9, 0)).maxX(), 1920, 1) << "centred";

    // Finger positions in the view's units: the piece is drawn fjumpY (board units) above it.
    kiln::Node* board = GameLayer::_layer;
    const kiln::Point target = cellCentre(2, 3);
    engine.input().touchBegan(0, board->convertToWorldSpace(GameLayer::fslotPoint[0]));
    seconds(0.25);
    const kiln::Point finger = board->convertToWorldSpace({target.x, target.y - GameData::fjumpY});
    engine.input().touchMoved(0, finger);
    frames(1);
    engine.input().touchEnded(0, finger);
    frames(1);
    EXPECT_EQ(tag(2, 3), 0x1000 + 3);
    EXPECT_EQ(tag(3, 4), 0x1000 + 3);

    host_entry::orientationChanged(1);
    EXPECT_EQ(worldBox(cell(0, 0)).origin, cell(0, 0)->boundingBox().origin)
        << "portrait again: full size";
}

// The pause dialog lies on the board's layer: turned, it keeps its place over the board, and its
// buttons answer where they are drawn.
TEST_F(BoardSessionTest, InLandscapeThePauseDialogKeepsItsPlaceOverTheBoard) {
    auto panelOverBoard = [this] {
        tapPause();
        seconds(0.7);
        const kiln::Rect panel =
            worldBox(dialogWidget(GameOptionLayer::sharedSettingsLayer(), "Button_home"));
        const kiln::Rect low = worldBox(cell(0, 0)), high = worldBox(cell(9, 9));
        const float height = high.maxY() - low.minY();
        return kiln::Point{(panel.midX() - low.minX()) / height,
                           (panel.midY() - low.minY()) / height};
    };
    launch();
    start(kOnePlayer);
    const kiln::Point upright = panelOverBoard();
    tapAt(kVeil);
    seconds(0.4);
    host_entry::orientationChanged(3);
    frames(1);
    const kiln::Point turned = panelOverBoard();
    EXPECT_NEAR(turned.x, upright.x, 1e-3);
    EXPECT_NEAR(turned.y, upright.y, 1e-3)
        << "the home button's place on the board, in board heights";
    tapWidget(dialogWidget(GameOptionLayer::sharedSettingsLayer(), "Button_home"));
    seconds(0.4);
    EXPECT_EQ(HomeScene::fCurLayer, 0) << "home, tapped where it is drawn";
}

}  // namespace
}  // namespace quorvex::testing
