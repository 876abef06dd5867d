// Buttons driven by injected touches: clicks, claiming and swallowing, the picture of each state.
#include "engine/ui/Button.h"

// standard library
#include <functional>
#include <string>
#include <vector>

// engine
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

// tests
#include "UiFixture.h"

namespace kiln::testing {
namespace {

// Drives buttons with injected touches and checks them in two ways: through the order of names in
// a shared log, and through the colours of pixels read back from the stage. The fixture writes
// solid pictures of equal size, so one pixel tells which picture a button shows. Helpers attach
// listeners that append to the log, so it shows who received a touch as well as who did not. Two
// tables of cases cover gestures and states that refuse touches; the remaining tests cover
// overlap, pictures, removal and the title.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kGrey{128, 128, 128, 255};
constexpr Rgba kClear{0, 0, 0, 255};  // the stage's clear colour

class ButtonTest : public UiTest {
  protected:
    ButtonTest() {
        writePicture("normal.png", 100, 60, kRed);
        writePicture("pressed.png", 100, 60, kGreen);
        writePicture("disabled.png", 100, 60, kGrey);
    }

    // A 100 x 60 button centred on (200, 200), logging its clicks as "name".
    Button* addButton(const std::string& name, Point centre = {200, 200}, int z = 1) {
        Button* button = Button::create("normal.png", "pressed.png", "disabled.png");
        button->setPosition(centre);
        // The name is captured by copy because the listener runs long after the parameter's
        // lifetime has ended.
        button->addClickListener([this, name](Button*) { log.push_back(name); });
        scene->addChild(button, z);
        return button;
    }

    // A swallowing listener under everything that claims every touch, logging "veil".
    void addVeil() {
        // Order 0 puts the veil below addButton's default of 1, so a button is offered a touch
        // first.
        Node* veil = addBox({0, 0, 768, 1024}, 0);
        TouchListener listener;
        listener.swallowTouches = true;
        listener.onBegan = [this](const Touch&) {
            // Logged when the touch goes down, whereas a button logs on its click, which comes at
            // the release.
            log.push_back("veil");
            return true;
        };
        engine.input().addTouchListener(veil, listener);
    }

    std::vector<std::string> log;
};

struct Gesture {
    // Becomes the suffix of the test's name, so it must be unique in its table and made only of
    // letters and digits.
    const char* name;
    // Must not be empty, since front() and back() are read unconditionally.
    std::vector<Point> path;  // down at the first point, moves through the middle, up at the last
    bool clicks;
};

class ButtonGestureTest : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGestureTest, ClicksOnlyWhenTheTouchBeginsAndEndsOnIt) {
    addButton("button");  // covers (150, 170) to (250, 230)
    const std::vector<Point>& path = GetParam().path;
    down(path.front());
    // Only inner points are sent as moves. A two-point path sends none, so in "EndsElsewhere" the
    // release at (400, 200) is itself what tells the button that the finger has left.
    for (std::size_t i = 1; i + 1 < path.size(); ++i) moveTo(path[i]);
    up(path.back());
    EXPECT_EQ(log,
              GetParam().clicks ? std::vector<std::string>{"button"} : std::vector<std::string>{});
}

// The corner case begins at (200 - 50, 200 - 30) and ends at (200 + 50, 200 + 30), so the edges
// count as part of the button on both sides.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGestureTest,
    ::testing::Values(Gesture{"DownAndUpOnIt", {{200, 200}, {200, 200}}, true},
                      Gesture{"OnItsCorner", {{150, 170}, {250, 230}}, true},
                      Gesture{"EndsElsewhere", {{200, 200}, {400, 200}}, false},
                      Gesture{"LeavesAndComesBack", {{200, 200}, {400, 400}, {210, 190}}, true},
                      Gesture{"BeginsElsewhere", {{400, 200}, {200, 200}}, false}),
    [](const ::testing::TestParamInfo<Gesture>& param) { return std::string(param.param.name); });

struct Unclaiming {
    const char* name;
    // Puts the button into the state under test.
    std::function<void(Button*)> make;
};

class UnclaimingButtonTest : public ButtonTest, public ::testing::WithParamInterface<Unclaiming> {};

TEST_P(UnclaimingButtonTest, TakesNothingAndTheTouchReachesTheListenerBelow) {
    addVeil();
    // A parent of its own, above the veil, lets one case hide the button's parent while the veil
    // still listens.
    Node* holder = addBox({0, 0, 768, 1024}, 1);
    Button* button = Button::create("normal.png");
    button->setPosition(200, 200);
    button->addClickListener([this](Button*) { log.push_back("button"); });
    holder->addChild(button);
    // Runs after the button has been added, because the hidden-parent case dereferences
    // b->parent().
    GetParam().make(button);
    tap({200, 200});
    // A single entry proves both halves: the button did not click, and the touch was not swallowed
    // on its way down.
    EXPECT_EQ(log, std::vector<std::string>{"veil"});
}

INSTANTIATE_TEST_SUITE_P(
    States, UnclaimingButtonTest,
    ::testing::Values(Unclaiming{"Hidden", [](Button* b) { b->setVisible(false); }},
                      Unclaiming{"InAHiddenParent",
                                 [](Button* b) { b->parent()->setVisible(false); }},
                      Unclaiming{"Disabled", [](Button* b) { b->setEnabled(false); }},
                      Unclaiming{"TouchDisabled", [](Button* b) { b->setTouchEnabled(false); }}),
    [](const ::testing::TestParamInfo<Unclaiming>& param) {
        return std::string(param.param.name);
    });

TEST_F(ButtonTest, OverlappingButtonsOverAVeilSwallowTheirTouches) {
    addVeil();
    addButton("lower", {200, 200}, 1);
    addButton("upper", {260, 200}, 2);  // overlaps the lower one on x 210 to 250
    // The lower button spans x 150 to 250 and the upper 210 to 310. So 230 lies on both and goes
    // to the higher order, 170 and 300 lie on one each, and (600, 600) reaches the veil.
    tap({230, 200});
    tap({170, 200});
    tap({300, 200});
    tap({600, 600});
    EXPECT_EQ(log, (std::vector<std::string>{"upper", "lower", "upper", "veil"}));
}

TEST_F(ButtonTest, ShowsThePressedPictureWhileHeldWithTheFingerOnIt) {
    Button* button = addButton("button");
    Point centre{200, 200};
    EXPECT_EQ(pixelAt(centre), kRed);
    down(centre);
    EXPECT_EQ(pixelAt(centre), kGreen);
    // Leaving the button does not end its hold on the touch: coming back shows the pressed picture
    // again without a new press.
    moveTo({400, 400});
    EXPECT_EQ(pixelAt(centre), kRed);
    moveTo({210, 210});
    EXPECT_EQ(pixelAt(centre), kGreen);
    up({210, 210});
    EXPECT_EQ(pixelAt(centre), kRed);
    EXPECT_EQ(pixelAt({140, 200}), kClear);  // the picture covers the content rectangle only

    button->setEnabled(false);
    EXPECT_EQ(pixelAt(centre), kGrey);
    Button* plain = Button::create("normal.png");  // no disabled picture: the normal one
    plain->setPosition(500, 500);
    plain->setEnabled(false);
    scene->addChild(plain);
    EXPECT_EQ(pixelAt({500, 500}), kRed);
}

TEST_F(ButtonTest, WithoutAPressedPictureItDarkensItsOwnPictureWhileHeldWithTheFingerOnIt) {
    Button* button = Button::create("normal.png");
    button->setPosition(200, 200);
    scene->addChild(button);
    Sprite* badge = Sprite::create("pressed.png");  // a child, such as a panel hung under it
    badge->setScale(0.1f);
    // Measured from the button's lower left corner at (150, 170), so the badge is centred on (160,
    // 180), the onBadge probe. Scaled to 10 x 6, it stays clear of the centre probe.
    badge->setPosition(10, 10);
    button->addChild(badge, 1);
    const Point centre{200, 200}, onBadge{160, 180};
    auto darkRed = [](Rgba c) {
        // One step of tolerance allows for rounding; green and blue are exact because darkening
        // zero leaves zero.
        EXPECT_NEAR(c.r, 255 * Button::kPressedBrightness, 1);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 0);
    };

    down(centre);
    EXPECT_TRUE(button->isPressedDown());
    darkRed(pixelAt(centre));
    EXPECT_EQ(pixelAt(onBadge), kGreen) << "children keep their look";
    moveTo({400, 400});
    EXPECT_FALSE(button->isPressedDown());
    EXPECT_EQ(pixelAt(centre), kRed);
    moveTo({210, 210});
    darkRed(pixelAt(centre));
    up({210, 210});
    EXPECT_EQ(pixelAt(centre), kRed);

    button->setEnabled(false);
    down(centre);  // a disabled button takes no touch and does not darken
    EXPECT_FALSE(button->isPressedDown());
    EXPECT_EQ(pixelAt(centre), kRed);
    up(centre);
}

TEST_F(ButtonTest, AClickListenerMayRemoveTheButtonAndTheOthersStillHearTheClick) {
    Button* button = addButton("first");
    button->setTag(256);
    button->addClickListener([](Button* b) { b->removeFromParent(); });
    // Added after the removing listener, so it reads the tag from a button that has already left
    // the scene.
    button->addClickListener([this](Button* b) { log.push_back(std::to_string(b->tag())); });
    engine.frame(kFrame);  // now the scene alone holds the button
    tap({200, 200});       // the button lives until its listeners are done; the sanitizers watch
    EXPECT_EQ(log, (std::vector<std::string>{"first", "256"}));
    // The button is gone, so this tap must leave the log at its two entries.
    tap({200, 200});
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ButtonTest, ARemovedAndReaddedButtonForgetsItsPressAndClicksAgain) {
    // Holds a reference of its own, so the button outlives its removal from the scene and can be
    // added again.
    Retained<Button> button(addButton("button"));
    down({200, 200});
    button->removeFromParent();  // with cleanup, which drops its listeners
    up({200, 200});
    scene->addChild(button.get());
    EXPECT_EQ(pixelAt({200, 200}), kRed);
    tap({200, 200});
    // One entry means that the interrupted press never clicked, and that the click listener,
    // unlike the touch listeners, survived the removal.
    EXPECT_EQ(log, std::vector<std::string>{"button"});
}

TEST_F(ButtonTest, TheTitleIsALabelCentredOnTheButton) {
    Button* button = addButton("button");
    button->setTitleFont("Arial", 30);
    button->setTitleColor({1, 2, 3});
    button->setTitleText("Play");
    // Fatal on failure, as front() on an empty list would be undefined.
    ASSERT_EQ(button->childCount(), 1u);
    auto* title = dynamic_cast<Label*>(button->children().front());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Play");
    EXPECT_EQ(title->fontSize(), 30);
    EXPECT_EQ(title->textColor(), (Rgb{1, 2, 3}));
    // Maps the middle of the label from its own space to the world, so the check holds whatever
    // size the text comes out at.
    EXPECT_EQ(title->convertToWorldSpace(
                  {title->contentSize().width / 2, title->contentSize().height / 2}),
              (Point{200, 200}));
    // An empty text removes the label itself rather than leaving a blank child.
    button->setTitleText("");
    EXPECT_EQ(button->childCount(), 0u);
}

}  // namespace
}  // namespace kiln::testing
