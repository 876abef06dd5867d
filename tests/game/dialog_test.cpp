// The dialog skeleton with a minimal dialog: modal veil, one live instance, pop-in and shrink-away.
#include "screens/DialogLayer.h"

// standard library
#include <fstream>

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

struct TestDialogDelegate {
    int closed = 0;
};

class TestDialog : public DialogLayer<TestDialog, TestDialogDelegate> {
  public:
    // The button is looked up between beginDialog, which names the layout file, and endDialog.
    void initDialog() {
        beginDialog("test_dialog.json");
        fok = lookButton("Button_ok", &TestDialog::menuOkCB);
        endDialog();
    }
    void show() { animationShow(); }
    void hide() { animationHide(); }
    void menuOkCB() { ++fdelegate->closed; }
    kiln::Button* fok = nullptr;
};

class DialogTest : public GameTest {
  protected:
    // The test's data directory is appended to the search paths, so the layout written there is
    // found while the game's own assets stay reachable. The frame of 768 x 1024 makes both scale
    // factors 1, so the button stays at its authored 384, 200.
    DialogTest() {
        useGameAssets();
        auto paths = engine.files().searchPaths();
        paths.push_back(dataDir);
        engine.files().setSearchPaths(paths);
        std::ofstream(dataDir / "test_dialog.json") << R"({"format": "kiln-layout", "version": 1,
            "root": {"kind": "Widget", "name": "root", "anchor": [0, 0], "size": [768, 1024], "children": [
              {"kind": "Button", "name": "Button_ok", "position": [384, 200], "normal": "info-box.png"}]}})";
        engine.view().setFrameSize({768, 1024});
        GameData::computeLayoutMetrics(768, 1024);
        scene = kiln::Scene::create();
        engine.stage().runScene(scene);
        addTouchCounterBelow(scene, {768, 1024}, touchesBelow);
    }
    TestDialog* open() {
        TestDialog* d = TestDialog::sharedSettingsLayer(&delegate);
        // A dialog that is still alive already has a parent; only a new one is added to the scene.
        if (!d->parent()) scene->addChild(d, 122, 203);
        return d;
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.3 s is 18 frames.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.frame(1.0 / 60);
    }
    void tap(kiln::Point p) {
        engine.input().touchBegan(0, p);
        engine.input().touchEnded(0, p);
    }

    kiln::Scene* scene;
    int touchesBelow = 0;
    TestDialogDelegate delegate;
};

// The checks fall after 12, 18 and 36 frames. The scale overshoots to 1.05, dips to 0.95 and
// settles at 1; isShown is still false at the dip and true only by the end.
TEST_F(DialogTest, PopsInWithTheBouncingScaleAndIsShownAfterSixTenths) {
    TestDialog* d = open();
    EXPECT_EQ(d->scale(), 0);
    EXPECT_EQ(d->color(), kiln::colors::white);
    EXPECT_EQ(d->opacity(), 150);
    EXPECT_EQ(d->contentSize(), kiln::Size(768, 1024));
    seconds(0.2);
    EXPECT_FLOAT_EQ(d->scale(), 1.05f);
    seconds(0.1);
    EXPECT_FLOAT_EQ(d->scale(), 0.95f);
    EXPECT_FALSE(d->isShown());
    seconds(0.3);
    EXPECT_FLOAT_EQ(d->scale(), 1.0f);
    EXPECT_TRUE(d->isShown());
}

TEST_F(DialogTest, ATouchOnTheVeilDoesNotReachTheScreenBelowButButtonsWork) {
    TestDialog* d = open();
    seconds(0.6);
    tap({50, 900});
    EXPECT_EQ(touchesBelow, 0);
    // The middle of the button is taken in its own space and converted to world space, so the tap
    // lands on it whatever its anchor or scale.
    kiln::Point button = d->fok->convertToWorldSpace(
        {d->fok->contentSize().width / 2, d->fok->contentSize().height / 2});
    tap(button);
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_EQ(touchesBelow, 0);
    d->hide();
    seconds(0.3);
    EXPECT_EQ(TestDialog::sharedSettingsLayer(), nullptr) << "gone once shrunk away";
    // The same point now reaches the counter, which shows that the zeros above came from the veil
    // and not from a spot the counter misses.
    tap({50, 900});
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(DialogTest, ReopeningDuringTheShrinkAwayReturnsTheSameInstance) {
    TestDialog* first = open();
    seconds(0.6);
    first->hide();
    seconds(0.1);
    TestDialogDelegate other;
    // Asking for the dialog during its shrink hands back the live instance but does not stop the
    // shrink: 0.1 s and the 0.2 s below complete its 0.3 s, and the instance is gone.
    EXPECT_EQ(TestDialog::sharedSettingsLayer(&other), first);
    seconds(0.2);
    EXPECT_EQ(TestDialog::sharedSettingsLayer(), nullptr);
    TestDialog* second = open();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->parent(), scene);
}

TEST_F(DialogTest, AShrinkAwayEndingBeforeThePopInLeavesTheDialogInTheTree) {
    TestDialog* d = open();
    // The shrink starts together with the pop-in and ends at 0.3 s, while the pop-in runs until
    // 0.6 s. Removal needs a shown dialog, so this one stays and the pop-in brings it back to full
    // scale; the second hide then removes it.
    d->hide();
    seconds(0.3);
    EXPECT_EQ(d->parent(), scene) << "not yet shown, so not removed";
    seconds(0.3);
    EXPECT_TRUE(d->isShown());
    EXPECT_FLOAT_EQ(d->scale(), 1.0f);
    d->hide();
    seconds(0.3);
    EXPECT_EQ(TestDialog::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(scene->childCount(), 1u);
}

TEST_F(DialogTest, WidgetsAreScaledToTheScreenAndCentredOnTallerOnes) {
    // The metrics must be set before the dialog is built, as its widgets take their scale and
    // position from them. Here w is 1.40625 and the shift is 960 x (1.875 - 1.40625) / 1.875 =
    // 240, so the button sits at 540, 281.25 + 240 = 521.25.
    GameData::computeLayoutMetrics(1080, 1920);
    TestDialog* d = open();
    const float w = 1080 / 768.f;
    const float shift = 1920 * 0.5f * (1920 / 1024.f - w) / (1920 / 1024.f);
    EXPECT_FLOAT_EQ(d->fok->scaleX(), w);
    EXPECT_NEAR(d->fok->position().x, 384 * w, 1e-3);
    EXPECT_NEAR(d->fok->position().y, 200 * w + shift, 1e-3);
}

}  // namespace
}  // namespace quorvex::testing
