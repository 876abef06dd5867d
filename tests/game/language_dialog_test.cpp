// The language dialog as a player uses it: the grid, the automatic button, a choice and the veil.
#include "screens/LanguageLayer.h"

// standard library
#include <string>
#include <vector>

// engine
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

// game
#include "app/HostEntryPoints.h"
#include "data/NonVolSettings.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

// Runs the language dialog in a live scene and checks what a player's taps lead to. A test first
// calls launchOn(), which fixes the locale, the stored language and the screen metrics, and then
// open(), which adds the dialog and waits until it has popped in. Taps on buttons or on the veil
// are then judged by four records: the ids handed to the opener, the stored settings record, the
// sound files played and the count of posted events. A closed dialog needs time to shrink before
// the shared instance is gone, so tests advance the clock before asking for it again.
constexpr const char* kClick = "computer-mouse-click-01.mp3";
constexpr LanguageType kAuto = LanguageManager::kAutomatic;
constexpr int kAutoIndex = 4;  // the automatic button's place in the list

// Keeps each id the dialog hands to its opener, so an empty list means it closed without a choice
// and a list of one means the opener was told exactly once.
struct SettingsSceneStandIn : LanguageLayerDelegate {
    void cb_exit(int language) override { chosen.push_back(language); }
    std::vector<int> chosen;
};

class LanguageDialogTest : public GameTest {
  protected:
    LanguageDialogTest() {
        useGameAssets();
        sounds = recordSounds();
        scene = kiln::Scene::create();
        engine.stage().runScene(scene);
        // A square of 1920 covers both the 1080 x 1920 and the 1920 x 1080 view, so the counter
        // lies under the veil whichever way the screen is turned.
        addTouchCounterBelow(scene, {1920, 1920}, touchesBelow);
        engine.notices().subscribe(this, "event_languagelayer_set",
                                   [this](kiln::RefCounted*) { ++posted; });
    }
    // The handler captures this fixture, so it has to be unsubscribed before the fixture's members
    // go.
    ~LanguageDialogTest() override { engine.notices().unsubscribeAll(this); }

    // A first launch on a device set to locale, on a screen of that size and orientation.
    void launchOn(const std::string& locale, kiln::Size frame = {1080, 1920}, int orientation = 1) {
        // The locale has to be set before read(), because with a fresh store the language is
        // derived from it: fr_FR gives 2 and ru_RU gives 7.
        engine.device().setLocale(locale);
        NonVolSettings::getInstance()->read();
        engine.view().setFrameSize(frame);
        GameData::computeLayoutMetrics(frame.width, frame.height);
        GameData::forientation = orientation;
    }
    // Opens the dialog as the settings scene's language row does, and lets it pop in.
    LanguageLayer* open() {
        LanguageLayer* dialog = LanguageLayer::sharedSettingsLayer(&settingsScene);
        scene->addChild(dialog, 122, 204);
        // Lets the pop-in finish, so that scales and positions are read at rest and taps land on
        // buttons in their final place.
        seconds(0.6);
        return dialog;
    }
    void tapButton(LanguageLayer* dialog, int index) { tapWidget(dialog->languageButton(index)); }
    // The automatic button's title label.
    static const kiln::Label* autoTitle(LanguageLayer* dialog) {
        // The title is the first child of the button that is a Label. Without one the result is
        // null, so callers assert on it before they read the font.
        for (kiln::Node* child : dialog->languageButton(kAutoIndex)->children())
            if (auto* label = dynamic_cast<kiln::Label*>(child)) return label;
        return nullptr;
    }
    std::vector<std::string> played() const { return sounds->playedFiles(); }

    kiln::SoundRecorder* sounds = nullptr;
    kiln::Scene* scene = nullptr;
    int touchesBelow = 0;
    int posted = 0;
    SettingsSceneStandIn settingsScene;
};

TEST_F(LanguageDialogTest, FourLanguagesFillARowAndTheAutomaticButtonIsCentredBelow) {
    launchOn("en_US");
    LanguageLayer* dialog = open();
    const float s = 1.40625f;
    struct Expected {
        LanguageType id;
        float x, y;
    };
    // The flags stand 252.42 apart and the row is centred: 161.37 + 918.63 = 1080. The automatic
    // button is on the middle line, 1200 - 989.06 = 210.94 lower, which is 150 * s.
    const Expected expected[] = {{0, 161.37f, 1200},
                                 {1, 413.79f, 1200},
                                 {7, 666.21f, 1200},
                                 {19, 918.63f, 1200},
                                 {kAuto, 540, 989.06f}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const kiln::Button* b = dialog->languageButton(i);
        EXPECT_NEAR(b->position().x, expected[i].x, 0.01);
        EXPECT_NEAR(b->position().y, expected[i].y, 0.01);
        EXPECT_FLOAT_EQ(b->scale(), 0.18f * s);
        // The tag holds the language id plus 256, not the place in the list: the third button, for
        // language 7, has tag 263.
        EXPECT_EQ(b->tag(), expected[i].id + 256);
        EXPECT_EQ(b->titleText(), i == kAutoIndex ? "Auto" : "");
    }
    ASSERT_NE(autoTitle(dialog), nullptr);
    EXPECT_FLOAT_EQ(autoTitle(dialog)->fontSize(), 200);
}

TEST_F(LanguageDialogTest, WithRussianStoredTheAutomaticButtonIsLargerWithATwoLineTitle) {
    launchOn("en_US");
    // Set before the dialog opens, as the title, its font and the button's size depend on the
    // language in effect. The font size halves from 200 to 100 while the button grows by 1.5, so
    // the letters end up at three quarters of their usual size.
    LanguageManager::setLang(7);
    LanguageLayer* dialog = open();
    const kiln::Button* automatic = dialog->languageButton(kAutoIndex);
    EXPECT_FLOAT_EQ(automatic->scale(), dialog->languageButton(0)->scale() * 1.5f);
    EXPECT_EQ(automatic->titleText(), "aвтоматический \nвыбор языка");
    ASSERT_NE(autoTitle(dialog), nullptr);
    EXPECT_FLOAT_EQ(autoTitle(dialog)->fontSize(), 100);
    EXPECT_EQ(autoTitle(dialog)->lines().size(), 2u);
    EXPECT_EQ(autoTitle(dialog)->fontName(), "IntourisTiqua.ttf");
}

TEST_F(LanguageDialogTest, AutomaticOnAFrenchDeviceStoresEnglishAndTellsTheOpenerAutomatic) {
    launchOn("fr_FR");
    // French is language 2, which none of the four flags offers. Choosing automatic therefore
    // stores 0, while the opener receives kAuto itself and not the language it resolved to.
    ASSERT_EQ(NonVolSettings::getInstance()->languageType, 2);
    LanguageLayer* dialog = open();
    tapButton(dialog, kAutoIndex);
    EXPECT_EQ(settingsScene.chosen, std::vector<int>{kAuto});
    EXPECT_EQ(storedRecord(store()).languageType, 0);
    EXPECT_EQ(played(), std::vector<std::string>{kClick});
    EXPECT_EQ(posted, 1);
    // The shrink takes 0.2 s, and the further frame gives the removal that follows it a chance to
    // run.
    seconds(0.2);
    frames(1);
    EXPECT_EQ(LanguageLayer::sharedSettingsLayer(), nullptr) << "shrunk away in 0.2 s and gone";
}

TEST_F(LanguageDialogTest, ALanguageButtonStoresItsLanguageAtOnce) {
    launchOn("en_US");
    LanguageLayer* dialog = open();
    // Index 2 is a place in the list; the language behind it is 7. The string lookup below already
    // answers in Russian, with no restart or second read of the settings.
    tapButton(dialog, 2);
    EXPECT_EQ(settingsScene.chosen, std::vector<int>{7});
    EXPECT_EQ(storedRecord(store()).languageType, 7);
    EXPECT_STREQ(LanguageManager::getStrByKey(LANG_SETTINGS), "Настройки");
}

TEST_F(LanguageDialogTest, TheDarkVeilClosesTheDialogWithoutAChangeOrASound) {
    // Starting from Russian makes the later check meaningful: a close that fell back to the
    // default 0 would show up against 7.
    launchOn("ru_RU");
    LanguageLayer* dialog = open();
    EXPECT_EQ(dialog->color(), kiln::colors::black);
    EXPECT_EQ(dialog->opacity(), 150);
    EXPECT_EQ(dialog->contentSize(), kiln::Size(1080, 1920));
    // The buttons are centred at y 989 and 1200, so this point touches the veil alone. The event
    // counter staying at 0 shows that the event belongs to a choice, not to closing.
    tapAt({540, 300});
    EXPECT_TRUE(settingsScene.chosen.empty());
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(touchesBelow, 0) << "the veil keeps touches from the scene under it";
    EXPECT_EQ(NonVolSettings::getInstance()->languageType, 7);
    seconds(0.2);
    frames(1);
    EXPECT_EQ(LanguageLayer::sharedSettingsLayer(), nullptr);
}

// Landscape keeps the portrait grid's sizes and spacing, centred in the wider view; an open
// dialog follows the turn.
TEST_F(LanguageDialogTest, InLandscapeTheGridIsCentredInTheWideView) {
    launchOn("en_US");
    LanguageLayer* dialog = open();
    // The turn comes while the dialog is already open, so this checks that it lays itself out
    // again, not just how it is first built.
    host_entry::orientationChanged(3);
    EXPECT_EQ(dialog->contentSize(), kiln::Size(1920, 1080));
    const float step = 150 * 1.40625f;
    for (int i = 0; i < 4; ++i) {
        // The 420 is half the extra width, (1920 - 1080) / 2. The outer flags land at 581.37 and
        // 1338.63, whose middle is 960.
        EXPECT_NEAR(dialog->languageButton(i)->position().x, 161.37f + 420 + 252.42f * i, 0.01);
        // Flags and automatic button sit half a step either side of mid-height: 540 + 105.47 and
        // 540 - 105.47.
        EXPECT_FLOAT_EQ(dialog->languageButton(i)->position().y, 540 + step / 2);
    }
    EXPECT_FLOAT_EQ(dialog->languageButton(kAutoIndex)->position().x, 960);
    EXPECT_FLOAT_EQ(dialog->languageButton(kAutoIndex)->position().y, 540 - step / 2);
    // Turning back must restore the portrait places exactly, with the flags at 1200 again, so
    // nothing of the landscape offset may accumulate.
    host_entry::orientationChanged(1);
    EXPECT_EQ(dialog->contentSize(), kiln::Size(1080, 1920));
    EXPECT_NEAR(dialog->languageButton(0)->position().x, 161.37f, 0.01);
    EXPECT_FLOAT_EQ(dialog->languageButton(0)->position().y, 1200);
}

// Orientation 4 counts as landscape, but the host keeps the view upright: the grid stays on it.
TEST_F(LanguageDialogTest, InTheUprightLandscapeOrientationTheGridStaysOnTheScreen) {
    launchOn("en_US");
    host_entry::orientationChanged(4);
    LanguageLayer* dialog = open();
    EXPECT_EQ(dialog->contentSize(), kiln::Size(1080, 1920));
    EXPECT_NEAR(dialog->languageButton(0)->position().x, 161.37f, 0.01);
    EXPECT_NEAR(dialog->languageButton(3)->position().x, 918.63f, 0.01);
    // Here the two rows are centred on mid-height 960, giving about 1065.47 and 854.53. In
    // orientation 1 the same 1080 x 1920 view has the flags at 1200, so the height depends on the
    // orientation and not only on the view's size.
    EXPECT_FLOAT_EQ(dialog->languageButton(0)->position().y, 960 + 75 * 1.40625f);
    EXPECT_FLOAT_EQ(dialog->languageButton(kAutoIndex)->position().y, 960 - 75 * 1.40625f);
}

// The dialog says what it is for, in the language in effect, and rings that language's flag; a
// choice moves the ring when the dialog opens again.
struct MarkCase {
    const char* name;
    const char* locale;
    const char* title;
    int marked;  // the language id whose flag is ringed
    int index;   // its button's place in the list
};

class LanguageDialogMark : public LanguageDialogTest,
                           public ::testing::WithParamInterface<MarkCase> {};

TEST_P(LanguageDialogMark, TheTitleSaysLanguageAndTheRingMarksTheLanguageInEffect) {
    const MarkCase& c = GetParam();
    launchOn(c.locale);
    LanguageLayer* dialog = open();
    EXPECT_EQ(dialog->title()->text(), c.title);
    EXPECT_TRUE(dialog->title()->isVisible());
    const kiln::Rect card = dialog->panel()->boundingBox();
    const kiln::Rect title = dialog->title()->boundingBox();
    // Only the middle of the title is tested against the card, so a title wider than the card
    // would still pass.
    EXPECT_TRUE(card.contains({title.midX(), title.midY()})) << "on the card";
    EXPECT_GT(title.minY(), dialog->languageButton(0)->boundingBox().midY()) << "above the flags";
    EXPECT_EQ(dialog->markedLanguage(), c.marked);
    ASSERT_TRUE(dialog->chosenMark()->isVisible());
    EXPECT_EQ(dialog->chosenMark()->position(), dialog->languageButton(c.index)->position());

    // Picks the next flag and wraps within the four, so index 3 goes to 0. It never equals the
    // current index and never reaches the automatic button at 4.
    const int other = (c.index + 1) % kAutoIndex;
    tapButton(dialog, other);
    // Outlasts the 0.2 s shrink, so the next open() does not meet the closing dialog. The old
    // pointer must not be used after this.
    seconds(0.3);
    dialog = open();
    // SUPPORT_LANG is in the same order as the flag buttons, so one index serves for both.
    EXPECT_EQ(dialog->markedLanguage(), LanguageManager::SUPPORT_LANG[other]);
    EXPECT_EQ(dialog->chosenMark()->position(), dialog->languageButton(other)->position());
}

INSTANTIATE_TEST_SUITE_P(Dialog, LanguageDialogMark,
                         ::testing::Values(MarkCase{"English", "en_US", "Language", 0, 0},
                                           MarkCase{"Simplified", "zh_CN", "语言", 1, 1},
                                           MarkCase{"Russian", "ru_RU", "Язык", 7, 2},
                                           MarkCase{"Traditional", "zh_Hant_TW", "語言", 19, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvex::testing
