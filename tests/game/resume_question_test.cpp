// The card of a mode whose game is unfinished asks Continue or New game, instead of throwing the
// game away: Continue resumes the stored game as a launch does, New game starts afresh, a touch
// elsewhere asks nothing more; the question speaks the language in effect and wears the theme.
// standard library
#include <string>
#include <vector>

// engine
#include "engine/ui/ImageView.h"

// game
#include "screens/ResumeGameLayer.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

// What a player sees of a game on the board.
struct BoardView {
    rules::Cells cells;
    std::vector<unsigned> tray;
    std::uint32_t score;
    std::string scoreLabel;
    bool operator==(const BoardView&) const = default;
};

class ResumeQuestion : public BoardSessionTest {
  protected:
    static MainTurnLayer& menu() { return HomeScene::instance()->mainLayer(); }
    static ResumeGameLayer* question() { return ResumeGameLayer::sharedSettingsLayer(); }
    static BoardView boardView() {
        return {GameLayer::cells(), GameLayer::fgroupBoxeslist, GameLayer::score(),
                GameLayer::fcurScoresLbl->text()};
    }
    // Taps a mode's card as a player does: a side card comes to the front first.
    void tapCard(int playType) {
        int item = 0;
        while (item < MainTurnLayer::kItemCount && menuPlayType(item) != playType) ++item;
        if (menu().item(item)->tag() != MainTurnLayer::kSlotTag) {
            tapAt(menu().item(item)->position());
            seconds(0.5);
        }
        tapAt(menu().slotPosition(0));
        seconds(0.7);
    }
    static int menuPlayType(int item) {
        constexpr int kPlayTypes[] = {kOnePlayer, kHardMode, kTimePlay};
        return kPlayTypes[item];
    }
    // A new game of the mode from its card, two single squares placed on an emptied board, and
    // back to the menu by the pause dialog's home button: an unfinished game is stored.
    void twoMovesThenHome(int playType) {
        tapCard(playType);
        ASSERT_EQ(HomeScene::fCurLayer, 1);
        setBoard(kEmptyBoard);
        offer({0, 0, 0});
        place(0, 0, 0);
        place(1, 9, 9);
        seconds(2.5);  // hard mode's bonus blocks land, the score counts up
        left = boardView();
        leaveByHomeButton();
        ASSERT_EQ(HomeScene::fCurLayer, 0);
        ASSERT_EQ(record().restoreGame, kGameStored);
    }

    BoardView left;  // the board as the player left it
};

enum class Answer { Continue, NewGame, Elsewhere };

struct AnswerCase {
    const char* name;
    int playType;
    Answer answer;
};

class ResumeAnswers : public ResumeQuestion, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResumeAnswers, TheCardAsksAndTheAnswerIsKept) {
    const AnswerCase& c = GetParam();
    launch();
    twoMovesThenHome(c.playType);
    forgetSounds();
    tapCard(c.playType);
    ASSERT_NE(question(), nullptr) << "asked, not thrown away";
    EXPECT_EQ(HomeScene::fCurLayer, 0) << "still on the menu";
    EXPECT_EQ(record().restoreGame, kGameStored);
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick});

    switch (c.answer) {
        case Answer::Continue:
            tapWidget(dialogWidget(question(), "Button_continue"));
            break;
        case Answer::NewGame:
            tapWidget(dialogWidget(question(), "Button_newgame"));
            break;
        case Answer::Elsewhere:
            tapAt(kVeil);
            break;
    }
    seconds(0.5);
    EXPECT_EQ(question(), nullptr) << "the question closed";

    if (c.answer == Answer::Elsewhere) {
        EXPECT_EQ(HomeScene::fCurLayer, 0);
        EXPECT_EQ(record().restoreGame, kGameStored) << "the game still waits";
        tapCard(c.playType);
        EXPECT_NE(question(), nullptr) << "and the card asks again";
        return;
    }
    EXPECT_EQ(HomeScene::fCurLayer, 1);
    EXPECT_EQ(record().playType, c.playType);
    if (c.answer == Answer::NewGame) {
        EXPECT_EQ(GameLayer::score(), 0u);
        EXPECT_EQ(record().restoreGame, kNoStoredGame) << "a new game, nothing played yet";
        EXPECT_EQ(GameLayer::filledCount(), c.playType == kHardMode ? 20 : 0);
        return;
    }
    const BoardView continued = boardView();
    EXPECT_EQ(continued, left) << "the game where it was left";
    relaunch();
    ASSERT_EQ(HomeScene::fCurLayer, 1) << "a launch resumes the same stored game";
    EXPECT_EQ(boardView(), continued) << "Continue is what a launch does";
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ResumeAnswers,
    ::testing::Values(AnswerCase{"OnePlayerContinue", kOnePlayer, Answer::Continue},
                      AnswerCase{"OnePlayerNewGame", kOnePlayer, Answer::NewGame},
                      AnswerCase{"OnePlayerElsewhere", kOnePlayer, Answer::Elsewhere},
                      AnswerCase{"HardModeContinue", kHardMode, Answer::Continue},
                      AnswerCase{"HardModeNewGame", kHardMode, Answer::NewGame}),
    [](const auto& test) { return std::string(test.param.name); });

// Nothing to ask: no unfinished game of the card's own mode (time play's is never resumed).
struct DirectCase {
    const char* name;
    int left;  // the mode of the game left by the home button (-1: a game with no move yet)
    int tapped;
};

class ResumeNotAsked : public ResumeQuestion, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(ResumeNotAsked, TheCardStartsANewGameAtOnce) {
    const DirectCase& c = GetParam();
    launch();
    if (c.left >= 0) {
        twoMovesThenHome(c.left);
    } else {
        tapCard(c.tapped);
        leaveByHomeButton();
    }
    tapCard(c.tapped);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(HomeScene::fCurLayer, 1);
    EXPECT_EQ(record().playType, c.tapped);
    EXPECT_EQ(GameLayer::score(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ResumeNotAsked,
    ::testing::Values(DirectCase{"NoMoveYet", -1, kOnePlayer},
                      DirectCase{"TimePlayLeft", kTimePlay, kTimePlay},
                      DirectCase{"HardModeLeftOnePlayerTapped", kHardMode, kOnePlayer},
                      DirectCase{"OnePlayerLeftHardModeTapped", kOnePlayer, kHardMode}),
    [](const auto& test) { return std::string(test.param.name); });

// The question's words in the four languages, on its panel in either theme.
struct LookCase {
    const char* name;
    const char* locale;
    bool night;
    std::vector<std::string> words;  // title, Continue, New game
};

class ResumeLook : public ResumeQuestion, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ResumeLook, SpeaksTheLanguageAndWearsTheTheme) {
    const LookCase& c = GetParam();
    engine.device().setLocale(c.locale);
    launch();
    record().setdarkBright(c.night ? 1 : 0);
    twoMovesThenHome(kOnePlayer);
    tapCard(kOnePlayer);
    ResumeGameLayer* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{dialog->titleLabel()->text(), dialog->continueLabel()->text(),
                                  dialog->newGameLabel()->text()}),
        c.words);
    EXPECT_EQ(dialog->color(), c.night ? kiln::colors::black : kiln::colors::white);
    const auto* panel = static_cast<kiln::ImageView*>(dialogWidget(dialog, "Image_panel"));
    EXPECT_EQ(panel->texture()->name(),
              c.night ? "UI_resumelayer_1/panel_dark.png" : "UI_resumelayer_1/panel.png");
    // Each text stays on its place: inside the panel, the words under their buttons.
    const kiln::Rect box = panel->boundingBox();
    for (const kiln::Label* text :
         {dialog->titleLabel(), dialog->continueLabel(), dialog->newGameLabel()}) {
        const kiln::Rect t = text->boundingBox();
        EXPECT_TRUE(box.contains({t.minX(), t.midY()}) && box.contains({t.maxX(), t.midY()}))
            << text->text();
    }
    EXPECT_LT(dialog->continueLabel()->boundingBox().maxX(),
              dialog->newGameLabel()->boundingBox().minX());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ResumeLook,
    ::testing::Values(
        LookCase{"EnglishDay", "en_US", false, {"Unfinished game", "Continue", "New game"}},
        LookCase{"SimplifiedNight", "zh_CN", true, {"未完成的游戏", "继续", "新游戏"}},
        LookCase{"RussianDay", "ru_RU", false, {"Незаконченная игра", "Продолжить", "Новая игра"}},
        LookCase{"TraditionalNight", "zh_Hant_TW", true, {"未完成的遊戲", "繼續", "新遊戲"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvex::testing
