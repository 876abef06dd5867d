// The pause dialog as a player uses it: theme and sound toggles, the way home, resuming.
#include "screens/GameOptionLayer.h"

// standard library
#include <cstring>
#include <map>
#include <string>
#include <vector>

// engine
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

// game
#include "data/NonVolSettings.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

constexpr const char* kClick = "computer-mouse-click-01.mp3";
const kiln::Point kVeil{60, 60};  // far from every button

// Writes to the fixture's log by reference, which puts delegate calls in the same sequence as the
// events. The background call is logged without its argument, enough to show whether it was made.
struct BoardStandIn : GameOptionLayerDelegate {
    explicit BoardStandIn(std::vector<std::string>& calls) : log(calls) {}
    void optionSetBackground(int) override { log.push_back("optionSetBackground"); }
    void optionHide() override { log.push_back("optionHide"); }
    std::vector<std::string>& log;
};

class OptionsDialogTest : public GameTest {
  protected:
    OptionsDialogTest() {
        useGameAssets();
        auto player = std::make_unique<kiln::SoundRecorder>();
        // The raw pointer is taken before the recorder moves into the engine, which owns it from
        // then on. The fixture only looks through it and must not delete it.
        sounds = player.get();
        engine.setSoundPlayer(std::move(player));
        // The defaults the tests lean on are darkBright 0, the day theme, and voiceEnable 0, sound
        // on.
        NonVolSettings::getInstance()->read();  // the fresh store: defaults
        engine.view().setFrameSize({1080, 1920});
        GameData::computeLayoutMetrics(1080, 1920);
        scene = kiln::Scene::create();
        engine.stage().runScene(scene);
        for (const char* name : {"event_gamelayer_backto_main", "event_gameoptionlayer_setbg"})
            engine.notices().subscribe(this, name,
                                       [this, name](kiln::RefCounted*) { log.push_back(name); });
    }
    // Both handlers write to this fixture's log, so they have to be gone before it is destroyed.
    ~OptionsDialogTest() override { engine.notices().unsubscribeAll(this); }

    // Opens the dialog as the board's pause button does, and lets it pop in.
    GameOptionLayer* open() {
        GameOptionLayer* dialog = GameOptionLayer::sharedSettingsLayer(&board);
        scene->addChild(dialog, 122, 203);
        seconds(0.6);
        return dialog;
    }
    // Goes from the tagged layout root to the button by name. The cast is unchecked, so the child
    // with kLayoutTag has to be a Widget.
    static kiln::Button* button(GameOptionLayer* dialog, const char* name) {
        auto* root = static_cast<kiln::Widget*>(dialog->childByTag(GameOptionLayer::kLayoutTag));
        return kiln::childButton(root, name);
    }
    void tap(GameOptionLayer* dialog, const char* name) { tapWidget(button(dialog, name)); }
    std::vector<std::string> played() const { return sounds->playedFiles(); }
    // Reads the record back from the store, so a change made only to the live settings does not
    // show here.
    NonVolRecord stored() { return storedRecord(store()); }
    // Shown and clickable, or hidden and not.
    static void expectShown(kiln::Button* b, bool shown, const char* name) {
        EXPECT_EQ(b->isVisible(), shown) << name;
        EXPECT_EQ(b->isEnabled(), shown) << name;
    }

    kiln::SoundRecorder* sounds = nullptr;
    kiln::Scene* scene = nullptr;
    std::vector<std::string> log;
    // Declared after log, which it refers to: members are built in this order and destroyed in
    // reverse, so the log outlives the board.
    BoardStandIn board{log};
};

// With default settings the way home is the active button. Resume must be both hidden and
// disabled, and the disabled home button must take no touches, so neither can catch a tap unseen.
TEST_F(OptionsDialogTest, OpensWithHomeShownAndResumeAndTheDisabledHomeOutOfReach) {
    GameOptionLayer* dialog = open();
    EXPECT_TRUE(dialog->isShown());
    expectShown(button(dialog, "Button_resume"), false, "resume");
    EXPECT_TRUE(button(dialog, "Button_home")->isVisible());
    EXPECT_TRUE(button(dialog, "Button_home")->isTouchEnabled());
    EXPECT_FALSE(button(dialog, "Button_home_disable")->isVisible());
    EXPECT_FALSE(button(dialog, "Button_home_disable")->isTouchEnabled());
    EXPECT_TRUE(played().empty()) << "opening makes no click";
}

struct ToggleCase {
    const char* label;
    // Non-zero means silenced, with Button_voice_off showing; 0 means sound on, with
    // Button_voice_on showing.
    std::int32_t voiceEnable;  // before the tap
    const char* pressed;
    std::vector<std::string> clicks;
};

class SoundToggle : public OptionsDialogTest, public ::testing::WithParamInterface<ToggleCase> {};

// The click is played before the switch changes, so it follows the old setting.
TEST_P(SoundToggle, TheClickFollowsTheOldSettingAndTheSwitchIsWrittenAtOnce) {
    const ToggleCase& c = GetParam();
    NonVolSettings* settings = NonVolSettings::getInstance();
    settings->setVoiceEnable(c.voiceEnable);
    // Written before the dialog opens, so the settings start out clean and the store holds the
    // case's value. The later checks then depend on the tap's own write.
    settings->write();
    GameOptionLayer* dialog = open();
    const bool wasOff = c.voiceEnable != 0;
    expectShown(button(dialog, "Button_voice_off"), wasOff, "voice off before");
    expectShown(button(dialog, "Button_voice_on"), !wasOff, "voice on before");

    tap(dialog, c.pressed);
    EXPECT_EQ(played(), c.clicks) << c.label;
    EXPECT_EQ(settings->voiceEnable, wasOff ? 0 : 1) << c.label;
    EXPECT_FALSE(settings->isDirty());
    EXPECT_EQ(stored().voiceEnable, settings->voiceEnable);
    expectShown(button(dialog, "Button_voice_off"), !wasOff, "voice off after");
    expectShown(button(dialog, "Button_voice_on"), wasOff, "voice on after");
    // The two buttons share one spot, so the player can toggle again without moving, and only the
    // visible one may be enabled.
    EXPECT_EQ(button(dialog, "Button_voice_on")->position(),
              button(dialog, "Button_voice_off")->position());
    EXPECT_EQ(dialog->parent(), scene) << "the dialog stays open";
    EXPECT_TRUE(log.empty()) << "no resume, no event";

    // Drops the toggle's own click, leaving only what the veil tap plays.
    sounds->clearRequests();
    tapAt(kVeil);  // the next click follows the new setting
    // Starting silenced, wasOff is true and sound is now on, so the list must not be empty: false
    // equals false. Starting with sound on, the tap silenced it and the list must stay empty.
    EXPECT_EQ(played().empty(), !wasOff) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Options, SoundToggle,
    ::testing::Values(ToggleCase{"silenced: no click, then sound on", 1, "Button_voice_off", {}},
                      ToggleCase{"on: a click, then silenced", 0, "Button_voice_on", {kClick}}),
    [](const auto& param) { return param.param.voiceEnable ? "SoundOff" : "SoundOn"; });

TEST_F(OptionsDialogTest, TwoQuickThemeTogglesWriteAndPostEachTime) {
    NonVolSettings* settings = NonVolSettings::getInstance();
    GameOptionLayer* dialog = open();
    expectShown(button(dialog, "Button_bright"), true, "day");
    expectShown(button(dialog, "Button_dark"), false, "night");

    tap(dialog, "Button_bright");
    EXPECT_EQ(settings->darkBright, 1);
    EXPECT_EQ(stored().darkBright, 1);
    expectShown(button(dialog, "Button_bright"), false, "day after one");
    expectShown(button(dialog, "Button_dark"), true, "night after one");

    tap(dialog, "Button_dark");  // the same spot, one frame later
    // The value has gone 0, 1, 0. As it ends where it began, the stored value is also checked
    // after the first tap; a write missed both times would otherwise go unnoticed here.
    EXPECT_EQ(settings->darkBright, 0);
    EXPECT_EQ(stored().darkBright, 0);
    EXPECT_FALSE(settings->isDirty());
    expectShown(button(dialog, "Button_bright"), true, "day after two");
    expectShown(button(dialog, "Button_dark"), false, "night after two");

    EXPECT_EQ(log, (std::vector<std::string>{"event_gameoptionlayer_setbg",
                                             "event_gameoptionlayer_setbg"}))
        << "the theme reaches the board by event, not through the delegate";
    EXPECT_EQ(played(), (std::vector<std::string>{kClick, kClick}));
    EXPECT_EQ(dialog->parent(), scene);
}

TEST_F(OptionsDialogTest, ANewDialogReadsTheCurrentTheme) {
    // Set in memory with no write, so the dialog has to follow the live settings and not the
    // stored record.
    NonVolSettings::getInstance()->setdarkBright(1);
    GameOptionLayer* dialog = open();
    expectShown(button(dialog, "Button_dark"), true, "night");
    expectShown(button(dialog, "Button_bright"), false, "day");
}

// The pause ends when the dialog has left the board, not while it still shrinks over it.
TEST_F(OptionsDialogTest, HomeGoesBackToTheMenuAndEndsThePauseOnceTheDialogHasGone) {
    GameOptionLayer* dialog = open();
    tap(dialog, "Button_home");
    // The way home is announced by the tap itself, while optionHide is still missing from the log
    // at this point.
    EXPECT_EQ(log, std::vector<std::string>{"event_gamelayer_backto_main"});
    EXPECT_EQ(played(), std::vector<std::string>{kClick});
    // Long enough for the shrink and the removal. The dialog pointer is dead afterwards, so the
    // checks go through the shared instance and the scene.
    seconds(0.3);
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr) << "shrunk away and removed";
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"event_gamelayer_backto_main", "optionHide"}));
}

TEST_F(OptionsDialogTest, ATouchOnTheVeilResumesWithAClickOnceTheDialogHasGone) {
    GameOptionLayer* dialog = open();
    tapAt(kVeil);
    EXPECT_EQ(played(), std::vector<std::string>{kClick});
    // Still valid to read, as no time has passed since the tap beyond what the tap itself takes
    // and the dialog is only removed after shrinking.
    EXPECT_LT(dialog->scale(), 1.0f) << "shrinking";
    EXPECT_TRUE(log.empty()) << "still paused while it shrinks";
    seconds(0.3);
    EXPECT_EQ(GameOptionLayer::sharedSettingsLayer(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"optionHide"}) << "resuming does not go home";
}

class OptionsPlacement : public OptionsDialogTest, public ::testing::WithParamInterface<int> {};

// Every orientation raises the layout by fshiftY (240 units at 1080 x 1920) and puts each toggle
// pair on one spot: the dialog lies on the board's layer, which a landscape view shows as the
// portrait column scaled down.
TEST_P(OptionsPlacement, ButtonsSitAtTheLayoutPositionsRaisedInEveryOrientation) {
    // Set before open(), so the layout is built for the orientation under test.
    GameData::forientation = GetParam();
    GameOptionLayer* dialog = open();

    std::map<std::string, kiln::Point> authored;
    // A second, untouched copy of the layout gives the authored positions, keyed by name, to
    // compare the dialog's placed buttons with.
    kiln::Widget* layout = kiln::loadLayout(GameOptionLayer::kLayoutFile);
    for (kiln::Node* child : layout->children()) authored[child->name()] = child->position();

    const float w = GameData::fScaleFactorW;
    const float raise = 240.f;
    // Ties the literal 240 to the computed shift, so a change in the metrics stops the test here
    // instead of failing every button below.
    ASSERT_FLOAT_EQ(GameData::fshiftY, 240.f);
    for (const char* name : {"Button_resume", "Button_home", "Button_home_disable", "Button_bright",
                             "Button_voice_on"}) {
        const kiln::Point at = button(dialog, name)->position();
        // Both axes use the width factor, and only y is raised: a button authored at (100, 200)
        // belongs at (100 * w, 200 * w + 240).
        EXPECT_NEAR(at.x, authored[name].x * w, 1e-3) << name;
        EXPECT_NEAR(at.y, authored[name].y * w + raise, 1e-3) << name;
    }
    // The first of each pair is moved onto the second, so it is compared with its partner's place
    // and not with its own authored position. That is why these two are absent from the loop
    // above.
    const std::pair<const char*, const char*> pairs[] = {{"Button_dark", "Button_bright"},
                                                         {"Button_voice_off", "Button_voice_on"}};
    for (auto [name, partner] : pairs) {
        const kiln::Point expected = button(dialog, partner)->position();
        EXPECT_NEAR(button(dialog, name)->position().x, expected.x, 1e-3) << name;
        EXPECT_NEAR(button(dialog, name)->position().y, expected.y, 1e-3) << name;
    }
    // Button positions are relative to their parent, so a shift of the dialog as a whole would
    // pass the checks above; this one rules it out.
    EXPECT_EQ(dialog->position(), kiln::Point(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionsPlacement, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace quorvex::testing
