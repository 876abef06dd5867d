// The result of a finished game as a player meets it: why the game ended, the mode's best and the
// badge of a new best in the dialog, the best on the board, and the frozen board left in view
// once the result is closed, which a tap brings back.
#include "BoardFixture.h"

// standard library
#include <string>
#include <utility>
#include <vector>

// game
#include "screens/GameOverLayer.h"
#include "screens/board/FrozenBoardVeil.h"

namespace quorvex::testing {
namespace {

template <class Case>
std::string nameOfCase(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

class GameOverResult : public BoardSessionTest {
  protected:
    // Plays a 2 x 2 square onto an empty board: 4 points, nothing cleared.
    void scoreFour() {
        setBoard(kEmptyBoard);
        offer({3, -1, -1});
        place(0, 0, 0);
        ASSERT_EQ(GameLayer::score(), 4u);
    }
    // Ends the game in play by a blocked board (1 more point) or by time play's clock, and lets
    // the result pop in.
    void endGame(bool byTheClock) {
        if (byTheClock)
            seconds(121);
        else
            endByBlockedBoard();
        seconds(0.7);
    }
    // Closes the open result by one of its buttons, or by a tap on its veil (nullptr).
    void closeResult(const char* button = nullptr) {
        GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
        ASSERT_NE(result, nullptr);
        if (button)
            tapWidget(dialogWidget(result, button));
        else
            tapAt(kVeil);
        seconds(0.4);
        ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "the result closed";
    }
    static FrozenBoardVeil* frozenVeil() { return FrozenBoardVeil::on(GameLayer::_layer); }
    static bool frozenShown() {
        const FrozenBoardVeil* veil = frozenVeil();
        return veil && veil->isCovering();
    }
    // What the open result says: its title, its best line, and the badge when it shows.
    static std::vector<std::string> resultTexts() {
        const GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
        if (!result) return {};
        std::vector<std::string> texts{result->titleLabel()->text()};
        if (result->bestLabel()->isVisible()) texts.push_back(result->bestLabel()->text());
        if (result->newBestBadge()->isVisible() && result->newBestLabel()->isVisible())
            texts.push_back(result->newBestLabel()->text());
        return texts;
    }
};

// --- the result's words -------------------------------------------------------------------------

struct ResultCase {
    const char* name;
    int playType;
    std::int32_t storedBest;
    bool scoreFirst;  // 4 points before the end
    bool byTheClock;
    std::vector<std::string> texts;  // title, best, and the badge when this game set the best
    const char* boardBest;           // the board's best-score label once the result is open
};

class ResultWords : public GameOverResult, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultWords, SayWhyTheGameEndedTheModesBestAndANewBest) {
    const ResultCase& c = GetParam();
    launch();
    record().setHighestScores(c.playType, c.storedBest);
    start(c.playType);
    if (c.scoreFirst) scoreFour();
    ASSERT_EQ(GameLayer::fhighestScoresLbl->text(), std::to_string(c.storedBest));
    endGame(c.byTheClock);

    EXPECT_EQ(resultTexts(), c.texts);
    EXPECT_EQ(GameLayer::fhighestScoresLbl->text(), c.boardBest);
    // The texts fit their places on the panel.
    const GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    const kiln::Rect panel = dialogWidget(result, "Image_scorebg")->boundingBox();
    for (const kiln::Label* text : {result->titleLabel(), result->bestLabel()}) {
        const kiln::Rect box = text->boundingBox();
        EXPECT_TRUE(panel.contains(box.origin) && panel.contains({box.maxX(), box.maxY()}))
            << text->text();
    }

    // Closed and seen again over the same board, the result says the same.
    closeResult();
    tapPause();
    seconds(0.7);
    EXPECT_EQ(resultTexts(), c.texts) << "reopened";

    // The next game starts under the best the board shows.
    tapWidget(dialogWidget(GameOverLayer::sharedSettingsLayer(), "Button_restart"));
    seconds(0.4);
    EXPECT_EQ(GameLayer::fhighestScoresLbl->text(), c.boardBest);
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, ResultWords,
    ::testing::Values(
        ResultCase{"FirstOnePlayerGame",
                   1,
                   0,
                   false,
                   false,
                   {"No more moves", "Best: 1", "New best!"},
                   "1"},
        ResultCase{"OnePlayerBeatsTheBest",
                   1,
                   3,
                   true,
                   false,
                   {"No more moves", "Best: 5", "New best!"},
                   "5"},
        ResultCase{"OnePlayerEqualsTheBest", 1, 5, true, false, {"No more moves", "Best: 5"}, "5"},
        ResultCase{
            "HardModeBelowTheBest", 2, 900, false, false, {"No more moves", "Best: 900"}, "900"},
        ResultCase{"TimePlayClockOnAFirstGame",
                   0,
                   0,
                   true,
                   true,
                   {"Time's up", "Best: 4", "New best!"},
                   "4"},
        ResultCase{
            "TimePlayClockWithNothingPlaced", 0, 0, false, true, {"Time's up", "Best: 0"}, "0"},
        ResultCase{"TimePlayBlockedBoard", 0, 2, false, false, {"No more moves", "Best: 2"}, "2"}),
    nameOfCase<ResultCase>);

struct LanguageCase {
    const char* name;
    const char* locale;
    const char* font;
    std::vector<std::string> texts;
    const char* frozenLine;
};

class ResultLanguage : public GameOverResult, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ResultLanguage, TheResultAndTheFrozenBoardSpeakTheLanguageInEffect) {
    const LanguageCase& c = GetParam();
    engine.device().setLocale(c.locale);
    launch();
    start(kOnePlayer);
    endGame(false);
    EXPECT_EQ(resultTexts(), c.texts);
    // Each text in the language's font, centred on its place and no wider (the title clear of
    // the header's star and share button, the badge's words between its stars).
    const GameOverLayer* result = GameOverLayer::sharedSettingsLayer();
    const std::pair<const kiln::Label*, const char*> places[] = {
        {result->titleLabel(), "Label_title"},
        {result->bestLabel(), "Label_best"},
        {result->newBestLabel(), "Label_newbest"}};
    for (const auto& [text, name] : places) {
        EXPECT_EQ(text->fontName(), c.font) << text->text();
        const kiln::Rect box = text->boundingBox();
        const kiln::Rect place = dialogWidget(result, name)->boundingBox();
        EXPECT_LE(box.size.width, place.size.width + 0.01f) << text->text();
        EXPECT_NEAR(box.midX(), place.midX(), 0.01f) << text->text();
        EXPECT_NEAR(box.midY(), place.midY(), 0.01f) << text->text();
    }
    closeResult();
    ASSERT_TRUE(frozenShown());
    EXPECT_EQ(frozenVeil()->line()->text(), c.frozenLine);
    EXPECT_EQ(frozenVeil()->line()->fontName(), c.font);
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, ResultLanguage,
    ::testing::Values(LanguageCase{"English",
                                   "en_US",
                                   "Marker Felt.ttf",
                                   {"No more moves", "Best: 1", "New best!"},
                                   "Game over – tap to see your result"},
                      LanguageCase{"Russian",
                                   "ru_RU",
                                   "IntourisTiqua.ttf",
                                   {"Ходов больше нет", "Рекорд: 1", "Новый рекорд!"},
                                   "Игра окончена – коснитесь, чтобы увидеть результат"},
                      LanguageCase{"Traditional",
                                   "zh_Hant_TW",
                                   "arial.ttf",
                                   {"沒有可走的步了", "最高分：1", "新紀錄！"},
                                   "遊戲結束 – 點擊查看成績"}),
    nameOfCase<LanguageCase>);

// --- the frozen board ---------------------------------------------------------------------------

struct FrozenCase {
    const char* name;
    int playType;
    bool byTheClock;
    bool tapTray;  // else a tap on the board
    bool night;
};

class FrozenBoard : public GameOverResult, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(FrozenBoard, IsDimmedOnceTheResultClosesAndATapBringsTheResultBack) {
    const FrozenCase& c = GetParam();
    launch();
    record().setdarkBright(c.night ? 1 : 0);
    start(c.playType);
    endGame(c.byTheClock);
    EXPECT_FALSE(frozenShown()) << "not while the result is open";
    const std::vector<std::string> texts = resultTexts();
    const int played = record().playTimes;
    const int reports = hostMessages("NDKupdateLeaderboard");

    closeResult();
    ASSERT_TRUE(frozenShown());
    const FrozenBoardVeil* veil = frozenVeil();
    const kiln::Rect covered = veil->coveredArea();
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 10; ++row)
            EXPECT_TRUE(covered.contains(cellCentre(column, row))) << column << ", " << row;
    for (const kiln::Point slot : GameLayer::fslotPoint) EXPECT_TRUE(covered.contains(slot));
    EXPECT_FALSE(covered.contains(GameLayer::fhighestScoresLbl->position()))
        << "the scores stay clear";
    const kiln::ColorLayer* dim = veil->dimming();
    EXPECT_EQ(dim->color(), kiln::colors::black) << "the board darkens in either theme";
    EXPECT_GT(dim->opacity(), 100);
    EXPECT_LT(dim->opacity(), 255) << "the board shows through";
    const kiln::Rect line = veil->line()->boundingBox();
    EXPECT_TRUE(covered.contains({line.midX(), line.midY()}));
    EXPECT_LE(line.size.width, GameData::SCREEN_WIDTH);

    // The frozen pieces stay where they are; the tap reopens the result with a click.
    seconds(1);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "nothing opens it by itself";
    forgetSounds();
    const kiln::Point at =
        c.tapTray ? GameLayer::fslotPoint[rules::slotOf(GameLayer::fgroupBoxeslist.front())]
                  : cellCentre(4, 5);
    tapAt(at);
    EXPECT_EQ(sounds(), std::vector<std::string>{kClick});
    EXPECT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
    EXPECT_FALSE(frozenShown());
    seconds(0.7);
    EXPECT_EQ(resultTexts(), texts);
    EXPECT_EQ(record().playTimes, played) << "the game is counted once";
    EXPECT_EQ(hostMessages("NDKupdateLeaderboard"), reports) << "and reported once";
    for (unsigned code : GameLayer::fgroupBoxeslist)
        EXPECT_TRUE(GameLayer::fpgroupbox[rules::slotOf(code)]->fmoveDisabled);

    // Closed again, the board is frozen again.
    closeResult();
    EXPECT_TRUE(frozenShown());
}

INSTANTIATE_TEST_SUITE_P(
    GameOver, FrozenBoard,
    ::testing::Values(FrozenCase{"VeilThenBoard", 1, false, false, false},
                      FrozenCase{"VeilThenTrayAtNight", 1, false, true, true},
                      FrozenCase{"HardModeVeilThenTray", 2, false, true, false},
                      FrozenCase{"TimeUpVeilThenBoardAtNight", 0, true, false, true}),
    nameOfCase<FrozenCase>);

TEST_F(GameOverResult, TheTopBarStaysLiveOverAFrozenBoardAndANewGameIsNotFrozen) {
    launch();
    start(kOnePlayer);
    endGame(false);
    closeResult();
    ASSERT_TRUE(frozenShown());

    forgetSounds();
    tapAt(GameLayer::fcurScoresLbl->position());
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << "the score is no way back";
    EXPECT_TRUE(sounds().empty());

    tapPause();
    ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr) << "pause brings the result too";
    EXPECT_FALSE(frozenShown()) << "the result covers the board alone";
    seconds(0.7);
    tapWidget(dialogWidget(GameOverLayer::sharedSettingsLayer(), "Button_restart"));
    EXPECT_FALSE(frozenShown()) << "the new game is there at once";
    seconds(0.4);
    EXPECT_FALSE(frozenShown());
    EXPECT_FALSE(GameLayer::fgameover());

    // The new game takes touches on the board as any game does.
    setBoard(kEmptyBoard);
    offer({3, -1, -1});
    place(0, 0, 0);
    EXPECT_EQ(GameLayer::score(), 4u);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
}

TEST_F(GameOverResult, HomeFromTheResultLeavesNoFrozenBoardForTheNextGame) {
    launch();
    start(kOnePlayer);
    endGame(false);
    closeResult();
    tapAt(cellCentre(2, 2));
    seconds(0.7);
    closeResult("Button_home");
    EXPECT_EQ(HomeScene::fCurLayer, 0);
    EXPECT_FALSE(frozenShown());

    start(kOnePlayer);
    EXPECT_FALSE(frozenShown());
    offer({3, -1, -1});
    setBoard(kEmptyBoard);
    place(0, 5, 5);
    EXPECT_EQ(GameLayer::score(), 4u) << "the board takes moves";
}

}  // namespace
}  // namespace quorvex::testing
