// The settings, more-apps and thanks scene: its layout, paging by tabs and swipes, every row's
// action, the language choice, the way home, and toasts over it in both orientations.
#include "screens/CombineScene.h"

// standard library
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/render/sdl/Offscreen.h"
#include "engine/scene/Scene.h"

// game
#include "data/LanguageManager.h"
#include "screens/LanguageLayer.h"
#include "screens/Notification.h"
#include "screens/SettingCells.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

constexpr float kS = 1.40625f;  // fScaleFactorW of a 1080 x 1920 screen

class SettingsSceneTest : public BoardTest {
  protected:
    SettingsSceneTest() {
        // fCurLayer is static and outlives a test, so it is put back to the menu's value before
        // the scene under test sets it to 2.
        HomeScene::fCurLayer = 0;
        // Links the scene opens land in urls in order, and the opener reports success without
        // leaving the process.
        engine.device().setUrlOpener([this](std::string_view url) {
            urls.emplace_back(url);
            return true;
        });
    }

    // Launches and opens the scene as the main menu's settings button does; its first scroll
    // ends.
    void openSettings(kiln::Size frame = {1080, 1920}) {
        // The launch happens here and not in the constructor, so a test can set the platform or
        // report a version first and have it in effect when the scene is built.
        launch(frame);
        engine.notices().post("event_mainlayer_settingscene");
        seconds(0.2);
        scene = runningScene();
        ASSERT_NE(scene, nullptr) << "the settings scene runs";
        // What the launch and the opening left in the recorders is dropped, so a test can compare
        // sounds() and host with exact lists.
        forgetSounds();
        host.clear();
    }
    // The scene is a child of the engine's running scene, not that scene itself, hence the search
    // by type. Null means the settings are not on screen, which the test of the home button relies
    // on.
    CombineScene* runningScene() {
        for (kiln::Node* child : engine.stage().runningScene()->children())
            if (auto* found = dynamic_cast<CombineScene*>(child)) return found;
        return nullptr;
    }

    // The pager scrolls left to show later pages, so its offset is zero or negative at rest: page
    // p lies at -p * W(), for example -2103.75 for page 2 on the default frame.
    kiln::Point pagerOffset() const { return scene->pager()->contentOffset(); }
    float W() const { return scene->tableSize().width; }
    // The centre of a row of a page's table on the screen.
    kiln::Point rowCentre(int page, std::size_t row) const {
        // A table hands out cells just for rows in view, and the row's page must be the one shown
        // for the point to lie on the screen. The size comes from the scene, which sizes the rows
        // for the table.
        const kiln::TableViewCell* cell = scene->table(page)->cellAtIndex(row);
        EXPECT_NE(cell, nullptr) << "row " << row << " of page " << page << " is in view";
        const kiln::Size size = scene->cellSize(scene->table(page), row);
        return cell->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapRow(int page, std::size_t row) { tapAt(rowCentre(page, row)); }
    // Goes through the tab as a player would, waits longer than the 0.1 s scroll, then forgets the
    // tab's click so that a test hears just its own touches.
    void showPage(int page) {
        tapWidget(scene->tab(page));
        seconds(0.2);
        forgetSounds();
    }
    // The cast holds for page 0 alone; the other two tables hold MorefunCell and ThankCell. The
    // cell is fetched anew at each call, so a check after a touch looks at what the table holds
    // then.
    SettingCell* settingRow(std::size_t row) const {
        return static_cast<SettingCell*>(scene->table(0)->cellAtIndex(row));
    }
    static std::string picture(const kiln::Sprite* sprite) { return sprite->texture()->name(); }

    // A finger down at the middle of the table, through points relative to it, up at the last
    // one; the pager's offset after each move.
    std::vector<kiln::Point> swipe(const std::vector<kiln::Point>& path) {
        // The middle of the default 1080 x 1920 frame. Steps are measured from here and do not add
        // up: {-20, 0} then {-61, 0} ends 61 units left, not 81. The path must have at least one
        // point.
        const kiln::Point start{540, 960};
        std::vector<kiln::Point> offsets;
        engine.input().touchBegan(0, start);
        frames(1);
        for (kiln::Point step : path) {
            engine.input().touchMoved(0, start + step);
            frames(1);
            // Recorded while the finger is still down, so the offsets show the pager following the
            // finger and not the snap or page turn that comes after the release.
            offsets.push_back(pagerOffset());
        }
        engine.input().touchEnded(0, start + path.back());
        seconds(0.2);
        return offsets;
    }

    CombineScene* scene = nullptr;
    std::vector<std::string> urls;
};

// Frames of a tablet at pixel ratio 2 make the tabs taller than twice their height of 50: they
// rise so as to lie whole on the screen.
TEST_F(SettingsSceneTest, OnALargeFrameTheTabsLieWholeOnTheScreen) {
    openSettings({1536, 2048});
    for (int page = 0; page < 3; ++page) {
        const kiln::Rect box = scene->tab(page)->boundingBox();
        EXPECT_GE(box.minY(), 0) << "page " << page;
        // With the check above this pins the lower edge to the screen's bottom: the tabs rise by
        // just what they need. On the phone frame they need no lift and their centres stay at 50.
        EXPECT_FLOAT_EQ(box.minY(), 0) << "no higher than it must";
    }
}

TEST_F(SettingsSceneTest, OnAPortraitPhoneTheTablesTabsHomeAndTitleSitWhereTheLayoutPutsThem) {
    openSettings();
    EXPECT_FLOAT_EQ(scene->tableSize().width, 1051.875f);
    EXPECT_FLOAT_EQ(scene->tableSize().height, 1638.75f);
    for (int page = 0; page < 3; ++page) {
        kiln::TableView* table = scene->table(page);
        // Tags 768, 1024 and 1280 are how the scene tells its tables apart when asked for rows; a
        // table with another tag gets none.
        EXPECT_EQ(table->tag(), 768 + 256 * page);
        EXPECT_FLOAT_EQ(scene->cellSize(table, 0).width, 1051.875f);
        // 120 layout units for a row of the first two pages and 200 for a thanks row: 120 * kS =
        // 168.75, 200 * kS = 281.25.
        EXPECT_FLOAT_EQ(scene->cellSize(table, 0).height, page == 2 ? 281.25f : 168.75f);
        EXPECT_EQ(scene->tab(page)->tag(), 256 + page);
        EXPECT_EQ(table->isTouchEnabled(), page == 0) << "only the settings table takes touches";
    }
    EXPECT_EQ(scene->cellCount(scene->table(0)), 5u);
    EXPECT_EQ(scene->cellCount(scene->table(1)), 4u);
    EXPECT_EQ(scene->cellCount(scene->table(2)), 4u);
    // The tabs stand 70 layout units apart around the centre: 540 - 70 * kS = 441.5625, 540 + 70 *
    // kS = 638.4375. The expected values are rounded, hence the tolerance.
    EXPECT_NEAR(scene->tab(0)->position().x, 441.56f, 0.01f);
    EXPECT_FLOAT_EQ(scene->tab(1)->position().x, 540);
    EXPECT_NEAR(scene->tab(2)->position().x, 638.44f, 0.01f);
    for (int page = 0; page < 3; ++page) EXPECT_FLOAT_EQ(scene->tab(page)->position().y, 50);
    // 50 layout units in from the left and top edges: 50 * kS = 70.3125, and 1920 - 70.3125 =
    // 1849.6875.
    EXPECT_NEAR(scene->homeButton()->position().x, 70.31f, 0.01f);
    EXPECT_NEAR(scene->homeButton()->position().y, 1849.69f, 0.01f);
    EXPECT_EQ(scene->homeButton()->tag(), 512);
    EXPECT_EQ(scene->title()->tag(), 513);
    EXPECT_EQ(scene->title()->position(), kiln::Point(540, scene->homeButton()->position().y));

    // The pager's own corner on the screen, which shows the margins the table size leaves: 10
    // layout units at the side and 100 below.
    const kiln::Point frameCorner = scene->pager()->convertToWorldSpace({0, 0});
    EXPECT_FLOAT_EQ(frameCorner.x, 10 * kS);
    EXPECT_FLOAT_EQ(frameCorner.y, 100 * kS);
    const kiln::Point topRow = rowCentre(0, 0);
    // y grows upwards, so the first row is the highest: its centre lies half a row below the
    // table's top edge, at 140.625 + 1638.75 - 84.375 = 1695.
    EXPECT_FLOAT_EQ(topRow.y, 100 * kS + 1638.75f - 168.75f / 2) << "rows fill from the top";

    EXPECT_EQ(scene->currentPage(), 0);
    EXPECT_EQ(pagerOffset(), kiln::Point(0, 0));
    EXPECT_EQ(scene->title()->text(), "Settings");
    EXPECT_EQ(engine.stage().clearColor(), (kiln::Rgba{153, 153, 153, 255})) << "day grey";
    EXPECT_EQ(HomeScene::fCurLayer, 2);
    EXPECT_EQ(Notification::getInstance({0, 255, 0})->parent(), scene->parent())
        << "on the engine scene, where the dialogs go";
}

TEST_F(SettingsSceneTest, TheRowsShowTheirTextsAndIconsInTheLanguageInEffect) {
    openSettings();
    const std::vector<std::string> texts{"Voice", "Day／Night", "American", "Restore Scores",
                                         "Rate us"};
    // An empty name stands for a row whose icon is hidden. The switch icons belong to a fresh
    // record with both fields 0: switch1 while sound plays, dark.png while the theme is day.
    const std::vector<std::string> icons{"CombineScene/switch1.png", "CombineScene/dark.png",
                                         "Language/txt_America_en.png", "", ""};
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const SettingCell* cell = settingRow(row);
        EXPECT_EQ(cell->label()->text(), texts[row]) << row;
        EXPECT_EQ(cell->label()->fontName(), "Marker Felt.ttf") << row;
        EXPECT_EQ(cell->icon()->isVisible(), !icons[row].empty()) << row;
        if (!icons[row].empty()) {
            EXPECT_EQ(picture(cell->icon()), icons[row]) << row;
        }
    }
    // The first row is checked against the app table itself, so a changed title or icon there
    // needs no change here.
    const auto* firstApp = static_cast<MorefunCell*>(scene->table(1)->cellAtIndex(0));
    EXPECT_EQ(firstApp->label()->text(), moreApp(MOREFUN_TILECRAFT).title);
    EXPECT_EQ(picture(firstApp->icon()), moreApp(MOREFUN_TILECRAFT).icon);
}

struct SwipeCase {
    const char* label;
    int startPage;
    // Absolute distances from the touch-down point, as swipe() takes them; the last one is also
    // where the finger lifts.
    std::vector<kiln::Point> path;  // finger positions relative to where it went down
    int endPage;
    bool pagerFollows;  // the pager moved with the finger at some point
};

class SwipeRule : public SettingsSceneTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeRule, TurnsAtMostOnePageAndOnlyForSidewaysDragsOfSixtyUnits) {
    const SwipeCase& c = GetParam();
    openSettings();
    if (c.startPage != 0) showPage(c.startPage);
    // Taken after the start page has settled, as a pager resting on page 2 is already far from
    // zero.
    const kiln::Point before = pagerOffset();
    const std::vector<kiln::Point> during = swipe(c.path);
    bool moved = false;
    // One differing offset is enough, so a pager that followed the finger and came back before the
    // release still counts as moved.
    for (kiln::Point offset : during) moved |= offset != before;
    EXPECT_EQ(moved, c.pagerFollows) << c.label;
    EXPECT_EQ(scene->currentPage(), c.endPage) << c.label;
    // The pager must rest exactly on the page, not merely report it: a swipe that snaps back ends
    // at the same offset it started from.
    EXPECT_EQ(pagerOffset(), kiln::Point(-W() * static_cast<float>(c.endPage), 0)) << c.label;
    const char* titles[] = {"Settings", "More Fun", "Thanks"};
    EXPECT_EQ(scene->title()->text(), titles[c.endPage]) << c.label;
    // Touches go to the table of the page shown and are switched off for its neighbours, so both
    // flags must change hands when a page turns.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(scene->table(page)->isTouchEnabled(), page == c.endPage) << c.label;
}

// 59 and 61 bracket the 60-unit limit. The first move fixes the direction: {-5, 40} is steep, so
// 300 units sideways later do nothing, while {-100, 0} is sideways and the climb to {-100, 400}
// still turns the page. Case names use the index because a test name may not hold the spaces of
// the labels.
INSTANTIATE_TEST_SUITE_P(
    SettingsScene, SwipeRule,
    ::testing::Values(
        SwipeCase{"59 units left snap back", 0, {{-20, 0}, {-40, 0}, {-59, 0}}, 0, true},
        SwipeCase{
            "61 units left turn to the next page", 0, {{-20, 0}, {-40, 0}, {-61, 0}}, 1, true},
        SwipeCase{"a long swipe still turns one page", 0, {{-300, 0}, {-900, 0}}, 1, true},
        SwipeCase{"61 units right go back a page", 1, {{20, 0}, {61, 0}}, 0, true},
        SwipeCase{"right on the first page does not move", 0, {{40, 0}, {200, 0}}, 0, false},
        SwipeCase{"left on the last page does not move", 2, {{-40, 0}, {-200, 0}}, 2, false},
        SwipeCase{"a steep start locks the drag vertical", 0, {{-5, 40}, {-300, 40}}, 0, false},
        SwipeCase{
            "a sideways drag that turns steep still turns", 0, {{-100, 0}, {-100, 400}}, 1, true}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

struct RowDragCase {
    const char* label;
    int page;
    std::size_t row;
    std::vector<float> moves;  // sideways positions of the finger after it went down, in units
    bool fires;                // the row's action runs when the finger lifts at the last one
};

class RowDrag : public SettingsSceneTest, public ::testing::WithParamInterface<RowDragCase> {};

// The pager follows a sideways finger and carries the table under it along: a drag that went far
// enough to be a swipe attempt is no tap, wherever it ends.
TEST_P(RowDrag, FiresTheRowOnlyForATouchThatStayedWithinATap) {
    const RowDragCase& c = GetParam();
    openSettings();
    if (c.page != 0) showPage(c.page);
    // A row on page 0 shows that it fired by flipping this field, so the page 0 cases must use the
    // sound row; cases on other pages must use a row that opens a link.
    const std::int32_t voiceBefore = record().voiceEnable;
    // Worked out before the touch: once the pager follows the finger the cell moves with it, and a
    // centre asked for later would shift too.
    const kiln::Point start = rowCentre(c.page, c.row);
    engine.input().touchBegan(0, start);
    frames(1);
    for (float dx : c.moves) {
        engine.input().touchMoved(0, start + kiln::Point(dx, 0));
        frames(1);
    }
    engine.input().touchEnded(0, start + kiln::Point(c.moves.back(), 0));
    seconds(0.3);
    const bool fired = c.page == 0 ? record().voiceEnable != voiceBefore : !urls.empty();
    EXPECT_EQ(fired, c.fires) << c.label;
    // Holds because no case reaches the 60 units that turn a page; a longer drag added to the
    // table would need a page of its own to expect.
    EXPECT_EQ(scene->currentPage(), c.page) << c.label << ": a short drag snaps back";
}

// 8 and 9 units bracket the limit of a tap. The farthest distance counts, not the last: 40 left
// and back to 0 lifts on the very spot it touched and still does not fire.
INSTANTIATE_TEST_SUITE_P(
    SettingsScene, RowDrag,
    ::testing::Values(RowDragCase{"a tap that shook 8 units", 0, SETTINGS_VOICE, {-8}, true},
                      RowDragCase{"9 units left", 0, SETTINGS_VOICE, {-9}, false},
                      RowDragCase{"40 left, lifted at 50", 0, SETTINGS_VOICE, {-40, -50}, false},
                      RowDragCase{"59 units left", 0, SETTINGS_VOICE, {-20, -59}, false},
                      RowDragCase{
                          "40 left and back to the start", 0, SETTINGS_VOICE, {-40, 0}, false},
                      RowDragCase{"a tap on a thanks link", 2, 0, {0}, true},
                      RowDragCase{"50 right on a thanks link", 2, 0, {25, 50}, false}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(SettingsSceneTest, ATouchTakenAwayMidwayLeavesThePageAndFreesTheNextSwipe) {
    openSettings();
    engine.input().touchBegan(0, {540, 960});
    frames(1);
    // 100 units, well past the 60 that turn a page on release, so staying on page 0 can only come
    // from the cancel.
    engine.input().touchMoved(0, {440, 960});
    frames(1);
    ASSERT_NE(pagerOffset(), kiln::Point(0, 0)) << "the pager followed the finger";
    engine.input().touchCancelled(0, {440, 960});
    seconds(0.2);
    EXPECT_EQ(scene->currentPage(), 0);
    EXPECT_EQ(pagerOffset(), kiln::Point(0, 0));
    // The same 100 units, now ended by a normal release, turn the page; a drag left over from the
    // cancelled touch would spoil this.
    swipe({{-40, 0}, {-100, 0}});
    EXPECT_EQ(scene->currentPage(), 1) << "no drag state was left behind";
}

TEST_F(SettingsSceneTest, ATabClicksAndShowsItsPageWithItsTitle) {
    openSettings();
    tapWidget(scene->tab(2));
    // Page and title change with the tap itself, before the scroll has run; only the offset needs
    // the 0.1 s below.
    EXPECT_EQ(scene->currentPage(), 2);
    EXPECT_EQ(scene->title()->text(), "Thanks");
    seconds(0.1);
    EXPECT_EQ(pagerOffset(), kiln::Point(-2 * W(), 0)) << "scrolled there in 0.1 s";
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick});
}

// The two switch rows: each touch flips the field, stores the record and swaps the icon.
struct SwitchCase {
    const char* label;
    SETTINGS_TABLE row;
    // A pointer to member lets one test body check either field, both in the live record and in
    // the copy read back from the store.
    std::int32_t NonVolRecord::*field;
    const char* iconAfterOneTouch;
    const char* iconAfterTwo;
};

class SwitchRow : public SettingsSceneTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchRow, TwoTouchesFlipTheFieldAndBackAndStoreEachChange) {
    const SwitchCase& c = GetParam();
    openSettings();
    NonVolRecord& fields = record();
    // The flips are counted from 0, which a fresh record holds in both fields.
    ASSERT_EQ(fields.*c.field, 0);
    tapRow(0, c.row);
    EXPECT_EQ(fields.*c.field, 1) << c.label;
    // Reads the store, not the live record, so a flip that was made in memory but not saved fails
    // here.
    EXPECT_EQ(storedRecord(store()).*c.field, 1) << c.label << ": written at once";
    EXPECT_EQ(picture(settingRow(c.row)->icon()), c.iconAfterOneTouch) << c.label;
    tapRow(0, c.row);
    EXPECT_EQ(fields.*c.field, 0) << c.label;
    EXPECT_EQ(storedRecord(store()).*c.field, 0) << c.label << ": written again";
    EXPECT_EQ(picture(settingRow(c.row)->icon()), c.iconAfterTwo) << c.label;
}

// Mind the values: voiceEnable is 0 while effects play and 1 once silenced, so one touch gives
// switch0. The theme icon shows the theme a touch would bring: dark.png by day with darkBright at
// 0, bright.png by night with it at 1.
INSTANTIATE_TEST_SUITE_P(
    SettingsScene, SwitchRow,
    ::testing::Values(SwitchCase{"sound effects", SETTINGS_VOICE, &NonVolRecord::voiceEnable,
                                 "CombineScene/switch0.png", "CombineScene/switch1.png"},
                      SwitchCase{"day and night", SETTINGS_DAYNIGHT, &NonVolRecord::darkBright,
                                 "CombineScene/bright.png", "CombineScene/dark.png"}),
    [](const auto& param) { return param.index ? "Theme" : "Sound"; });

TEST_F(SettingsSceneTest, TheSoundRowClicksWhileEffectsPlayAndIsSilentOnceTheyAreOff) {
    openSettings();
    tapRow(0, SETTINGS_VOICE);
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick}) << "the click before silencing";
    tapRow(0, SETTINGS_VOICE);
    // The list still holds the first click alone. The second touch finds effects off and makes no
    // sound, although it turns them on again.
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick}) << "silenced when touched";
}

TEST_F(SettingsSceneTest, TheThemeRowTurnsTheGreyAndTheHomeScreensAtOnce) {
    openSettings();
    tapRow(0, SETTINGS_DAYNIGHT);
    EXPECT_EQ(engine.stage().clearColor(), (kiln::Rgba{26, 26, 26, 255})) << "night grey";
    // The home scene's layers live on behind the settings, so the theme must reach them now and
    // not on the way back.
    EXPECT_EQ(MainTurnLayer::_layer->color(), kiln::colors::black);
    EXPECT_EQ(GameLayer::_layer->color(), kiln::colors::black);
    tapRow(0, SETTINGS_DAYNIGHT);
    EXPECT_EQ(engine.stage().clearColor(), (kiln::Rgba{153, 153, 153, 255})) << "day grey";
    EXPECT_EQ(MainTurnLayer::_layer->color(), kiln::colors::white);
}

TEST_F(SettingsSceneTest, RestoreScoresPlaysOnlyTheClickAndRateUsAsksTheHostToRate) {
    openSettings();
    const auto storedBefore = store().bytes(NonVolSettings::kStoreKey);
    tapRow(0, SETTINGS_RESTORE_SCORES);
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick});
    // Unchanged bytes show nothing was written, and the clean dirty flag below shows no change is
    // waiting to be written either.
    EXPECT_EQ(store().bytes(NonVolSettings::kStoreKey), storedBefore);
    EXPECT_FALSE(record().isDirty());
    EXPECT_TRUE(host.empty());
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(LanguageLayer::sharedSettingsLayer(), nullptr);

    tapRow(0, SETTINGS_RATE);
    // The host's calls were cleared when the scene opened and the row above made none, so this one
    // call is the rating request.
    ASSERT_EQ(host.size(), 1u);
    EXPECT_NE(host[0].find("NDKrateapp"), std::string::npos) << host[0];
    EXPECT_EQ(sounds(), (std::vector<std::string>{kClick, kClick}));
}

TEST_F(SettingsSceneTest, ChoosingRussianRetitlesTheSceneAndRelabelsTheSettingsRows) {
    openSettings();
    tapRow(0, SETTINGS_LANGUAGE);
    LanguageLayer* dialog = LanguageLayer::sharedSettingsLayer();
    ASSERT_NE(dialog, nullptr);
    // A sibling of the scene and not its child, so it covers the tabs, title and home button as
    // well as the table.
    EXPECT_EQ(dialog->parent(), scene->parent()) << "over the whole scene";
    EXPECT_EQ(dialog->tag(), 204);
    EXPECT_EQ(dialog->localZOrder(), 122);
    seconds(0.7);
    tapWidget(dialog->languageButton(2));  // Russian
    // Checked right after the tap, while the dialog is still closing: the scene behind it must not
    // wait for the dialog to go.
    EXPECT_EQ(scene->title()->text(), "Настройки");
    EXPECT_EQ(scene->title()->fontName(), "IntourisTiqua.ttf");
    const std::vector<std::string> texts{"Голос", "Денём／Ночь", "Русский",
                                         "Восстановить множество", "Оценка приложения"};
    for (std::size_t row = 0; row < texts.size(); ++row) {
        EXPECT_EQ(settingRow(row)->label()->text(), texts[row]) << row;
        EXPECT_EQ(settingRow(row)->label()->fontName(), "IntourisTiqua.ttf") << row;
    }
    EXPECT_EQ(picture(settingRow(SETTINGS_LANGUAGE)->icon()), "Language/txt_Russia_ru.png");
    // The stored number is the language's own value and not its place in the dialog: the button at
    // index 2 stores 7.
    EXPECT_EQ(storedRecord(store()).languageType, 7);
    seconds(0.3);
    EXPECT_EQ(LanguageLayer::sharedSettingsLayer(), nullptr) << "the dialog has shrunk away";
    // The title of a page opened later must follow the new language too, not just the one on show
    // when it was chosen.
    showPage(1);
    EXPECT_EQ(scene->title()->text(), "Больше веселья");
}

TEST_F(SettingsSceneTest, TheFirstTwoThanksRowsOpenTheirPagesWithoutAClickAndGlowWhileHeld) {
    openSettings();
    showPage(2);
    auto* first = static_cast<ThankCell*>(scene->table(2)->cellAtIndex(THANK_FONTS));
    // Began and ended by hand instead of tapped, so the label's colour can be read while the
    // finger is down.
    engine.input().touchBegan(0, rowCentre(2, THANK_FONTS));
    frames(1);
    EXPECT_EQ(first->label()->textColor(), (kiln::Rgb{255, 255, 0}));
    engine.input().touchEnded(0, rowCentre(2, THANK_FONTS));
    frames(1);
    EXPECT_EQ(first->label()->textColor(), kiln::colors::white);
    // Three taps but one more link: the notice and the version row open nothing, so the list holds
    // two links with that of the held row above.
    for (std::size_t row : {THANK_SOCIAL_KIT, THANK_RIGHTS_NOTICE, THANK_VERSION}) tapRow(2, row);
    EXPECT_EQ(urls, (std::vector<std::string>{std::string(thanksLink(THANK_FONTS)),
                                              std::string(thanksLink(THANK_SOCIAL_KIT))}));
    // rfind with position 0 looks at the start alone, so this asks whether the link begins with
    // the scheme.
    for (const std::string& url : urls) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_TRUE(sounds().empty());
}

TEST_F(SettingsSceneTest, TheLastThanksRowShowsTheVersionTheHostReported) {
    // Reported before the scene opens, so the version is known when the row is made.
    host_entry::buildVersion("4.2.1");
    openSettings();
    const auto* version = static_cast<ThankCell*>(scene->table(2)->cellAtIndex(THANK_VERSION));
    EXPECT_EQ(version->label()->text(), "4.2.1");
    EXPECT_NE(static_cast<ThankCell*>(scene->table(2)->cellAtIndex(THANK_RIGHTS_NOTICE))
                  ->label()
                  ->text()
                  .find('@'),
              std::string::npos)
        << "the notice gives an address to write to";
}

struct StoreCase {
    kiln::Platform platform;
    // A pointer to the member of MoreApp that holds this platform's link, so that expected links
    // come from the app table.
    const char* MoreApp::*link;  // null: no store on this platform
};

class MoreAppsRow : public SettingsSceneTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(MoreAppsRow, OpensTheStorePageOfItsPlatformAfterTheClick) {
    // Set before the launch, so the whole run sees one platform.
    engine.device().setPlatform(GetParam().platform);
    openSettings();
    showPage(1);
    std::vector<std::string> expected;
    for (std::size_t row = 0; row < MOREFUN_TABLE_ROWS; ++row) {
        tapRow(1, row);
        // Without a store the expected list stays empty, yet the clicks are still counted below: a
        // row clicks whether or not it has a page to open.
        if (GetParam().link)
            expected.emplace_back(moreApp(static_cast<MOREFUN_TABLE>(row)).*GetParam().link);
    }
    EXPECT_EQ(urls, expected);
    EXPECT_EQ(sounds(), std::vector<std::string>(MOREFUN_TABLE_ROWS, kClick));
}

std::string platformName(const ::testing::TestParamInfo<StoreCase>& param) {
    // Matched by position with the cases below, so a new case needs its name here at the same
    // place; an index past the end would read outside the array.
    constexpr const char* kNames[] = {"Desktop", "Android", "Ios"};
    return kNames[param.index];
}

INSTANTIATE_TEST_SUITE_P(SettingsScene, MoreAppsRow,
                         ::testing::Values(StoreCase{kiln::Platform::Linux, nullptr},
                                           StoreCase{kiln::Platform::Android,
                                                     &MoreApp::androidLink},
                                           StoreCase{kiln::Platform::Ios, &MoreApp::iosLink}),
                         platformName);

TEST_F(SettingsSceneTest, TheHomeButtonGoesBackAndTheHomeSceneTakesTheToastBack) {
    openSettings();
    tapWidget(scene->homeButton());
    frames(1);
    // The scene is looked up again because the fixture's pointer still holds the old address after
    // the scene has left.
    EXPECT_EQ(runningScene(), nullptr);
    EXPECT_EQ(HomeScene::instance()->parent(), engine.stage().runningScene());
    EXPECT_EQ(HomeScene::fCurLayer, 0);
    Notification* toast = Notification::getInstance({0, 255, 0});
    // While the settings run the toast hangs on their parent; it must move back, or toasts at home
    // would have no place on the screen.
    EXPECT_EQ(toast->parent(), HomeScene::instance());
    EXPECT_EQ(toast->localZOrder(), 122);
    EXPECT_EQ(engine.stage().clearColor(), (kiln::Rgba{255, 255, 255, 255})) << "the day theme";
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick});

    engine.notices().post("event_mainlayer_settingscene");
    frames(1);
    EXPECT_NE(runningScene(), nullptr) << "a later visit builds the scene anew";
}

TEST_F(SettingsSceneTest, TheBackKeyIsIgnoredWhileTheSceneRuns) {
    openSettings();
    engine.input().keyPressed(kiln::Key::Back);
    engine.input().keyReleased(kiln::Key::Back);
    frames(1);
    EXPECT_FALSE(engine.stage().hasEnded());
    // The same object as before, so the key neither closed the scene nor replaced it with a new
    // one.
    EXPECT_EQ(runningScene(), scene);
}

// Where the toast's panel hangs on the screen: the top centre of its panel, in design units.
kiln::Point toastTop(const Notification* toast) {
    const kiln::Size size = toast->contentSize();
    return toast->convertToWorldSpace({size.width / 2, size.height});
}

TEST_F(SettingsSceneTest, AToastHangsFromNinetyPercentOfTheScreenInBothOrientations) {
    openSettings();
    Notification* toast = Notification::getInstance({0, 255, 0});
    toast->show("Share Succeed!", 2, {0, 0}, NotificationAnchor::TopCentre);
    frames(1);
    // 90 percent of the height: 0.9 * 1920 = 1728, centred at 1080 / 2 = 540.
    EXPECT_EQ(toastTop(toast), kiln::Point(540, 1728));

    host_entry::orientationChanged(3);
    frames(1);
    // The 1920-high portrait layout is shrunk to fit 1080: 0.5625. It is then 607.5 wide on a
    // 1920-wide screen, which leaves the sides to the clear colour checked next.
    EXPECT_FLOAT_EQ(scene->scale(), 1080.f / 1920) << "the scene shows whole in landscape";
    EXPECT_EQ(engine.stage().clearColor(), (kiln::Rgba{153, 153, 153, 255}))
        << "the scene's grey at the sides, not the home scene's colour";
    const kiln::Point turned = toastTop(toast);
    EXPECT_FLOAT_EQ(turned.x, 960);
    // Measured on the turned screen: 0.9 * 1080 = 972. The toast is a sibling of the scene, so the
    // scene's shrinking does not scale it.
    EXPECT_FLOAT_EQ(turned.y, 972) << "not 1728, off the 1080-high screen";

    // Emptied and attached again, so that the second toast is placed from scratch and does not
    // merely keep the spot the first one was moved to.
    toast->flush();
    toast->attachTo(scene->parent(), CombineScene::kToastZ);
    toast->show("Login FB first", 2, {0, 0}, NotificationAnchor::TopCentre);
    frames(1);
    EXPECT_FLOAT_EQ(toastTop(toast).y, 972) << "a toast shown after the turn";
    EXPECT_TRUE(toast->isVisible());
}

// The toast's panel as drawn, in the middle of its top half: bright green over any veil.
TEST_F(SettingsSceneTest, AToastIsDrawnOverTheLanguageDialogsVeil) {
    openSettings();
    tapRow(0, SETTINGS_LANGUAGE);
    seconds(0.7);
    ASSERT_NE(LanguageLayer::sharedSettingsLayer(), nullptr);
    Notification* toast = Notification::getInstance({0, 255, 0});
    toast->show("Share Succeed!", 2, {0, 0}, NotificationAnchor::TopCentre);
    seconds(0.4);
    // Drawn into memory so that real pixels can be read: the order of drawing decides here, which
    // positions and z values alone would not prove. In this test the name hides the fixture's
    // picture().
    kiln::Offscreen picture(engine.view());
    engine.stage().draw(picture.canvas());
    const kiln::Size size = toast->contentSize();
    const kiln::Point inPanel = toast->convertToWorldSpace({size.width / 2, size.height * 0.9f});
    const kiln::View& view = engine.view();
    const kiln::Rect port = view.viewport();
    // Design y grows upwards while pixel rows count down from the top, so y is taken from the
    // visible height before scaling; the viewport's origin adds any bars beside the picture.
    const kiln::Rgba drawn = picture.pixel(
        static_cast<int>(port.origin.x + inPanel.x * view.scale()),
        static_cast<int>(port.origin.y + (view.visibleSize().height - inPanel.y) * view.scale()));
    // A veil over the toast would darken its green, so a high green value shows that the toast was
    // drawn after the dialog.
    EXPECT_GT(drawn.g, 150) << "undimmed: " << int{drawn.r} << " " << int{drawn.g} << " "
                            << int{drawn.b};
}

TEST_F(SettingsSceneTest, TablesOfOtherTagsHaveNoRows) {
    openSettings();
    // The scene serves as data source for this table too, but tag 5 is none of 768, 1024 and 1280.
    // It must answer with zero rows, an empty size and no cell rather than fall back to one of its
    // pages.
    kiln::TableView* other = kiln::TableView::create(scene, {100, 100});
    other->setTag(5);
    EXPECT_EQ(scene->cellCount(other), 0u);
    EXPECT_EQ(scene->cellSize(other, 0), kiln::Size());
    EXPECT_EQ(scene->cellAt(other, 0), nullptr);
}

}  // namespace
}  // namespace quorvex::testing
