// The end of a game as a player meets it: the search for a place for every waiting piece, the
// frozen tray, the end sound and dialog, and the full-screen advertisement every third game.
// standard library
#include <random>

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

// Each test drives the real board through the fixture: it launches, starts a mode, sets cells or
// tray by hand, and then reads the game's static state, the recorded sounds and the messages to
// the host. The search tests compare the quick "fits nowhere" answer with the rule that placing a
// piece uses, while the later ones end whole games and look at what is left behind. The
// advertisement count lives in the stored record, so it runs on from game to game and from launch
// to launch.
constexpr const char* kInterstitial = "\"NDKshowInterstitial\"";

// Works for any case struct with a name member. GoogleTest makes the name part of the test's own
// name, so it must be unique within its suite and hold only letters and digits.
template <class Case>
std::string nameOfCase(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

class BoardGameOver : public BoardSessionTest {
  protected:
    // The null check comes first because the lines after it dereference the dialog. A failed
    // ASSERT leaves only this helper, so the calling test still runs on.
    static void expectGameOverDialogOpen() {
        GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parent(), GameLayer::_layer);
        EXPECT_EQ(dialog->localZOrder(), 122);
        EXPECT_EQ(dialog->tag(), 203);
    }
    // Taps a button of the open game-over dialog once it has popped in, and lets it close.
    void tapGameOverButton(const char* name) {
        // The waits cover the dialog's animations: a tap before the pop-in is over might miss the
        // button, and the dialog still exists while it closes.
        seconds(0.7);
        ASSERT_NE(GameOverLayer::sharedSettingsLayer(), nullptr);
        tapWidget(dialogWidget(GameOverLayer::sharedSettingsLayer(), name));
        seconds(0.4);
        EXPECT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr) << name << " closes the dialog";
    }
    int interstitials() const { return hostMessages(kInterstitial); }
};

// --- the search ---------------------------------------------------------------------------------

TEST_F(BoardGameOver, TheSearchAgreesWithTryingEveryFreeCellOnRandomBoards) {
    launch();
    start(kOnePlayer);
    // The fixed seed gives the same boards on each run, so a failure reported by id and board
    // number can be reproduced.
    std::mt19937 dice(20240611);
    int blocked[rules::kPieceCount] = {}, placeable[rules::kPieceCount] = {};
    for (int board = 0; board < 300; ++board) {
        // From loose to nearly full, so that every piece is sometimes blocked.
        std::bernoulli_distribution occupied(0.4 + 0.58 * (board % 30) / 29.0);
        rules::Cells codes;
        for (int& code : codes)
            code = occupied(dice) ? 0x1000 + static_cast<int>(dice() % rules::kPieceCount) : 20;
        codes[dice() % 100] = 20;  // a full board cannot remain
        GameLayer::arrangeCells(codes);
        for (int id = 0; id < rules::kPieceCount; ++id) {
            bool fitsSomewhere = false;
            // The slow reference answer: try the piece on each free cell by the placement rule and
            // stop at the first fit. The search under test must say the opposite of fitsSomewhere.
            for (int index = 0; index < rules::kCellCount && !fitsSomewhere; ++index) {
                std::vector<int> fitList;
                fitsSomewhere = !rules::isOccupied(GameLayer::_bgBtn[index]->tag()) &&
                                GameLayer::checkCanBeFixByGroupID(id, index, fitList) == 1;
            }
            ASSERT_EQ(rules::fitsNowhere(GameLayer::cells(), id), !fitsSomewhere)
                << "id " << id << " on board " << board;
            if (fitsSomewhere)
                ++placeable[id];
            else
                ++blocked[id];
        }
    }
    // Id 0 is left out because it is the single square: with at least one free cell on each board
    // it can never be blocked. For the others both counts must be above zero, or the comparison
    // would have covered only one of the two answers.
    for (int id = 1; id < rules::kPieceCount; ++id) {
        EXPECT_GT(blocked[id], 0) << "id " << id << " was never blocked: the boards tell nothing";
        EXPECT_GT(placeable[id], 0) << "id " << id;
    }
    // Codes that stand for no piece must not count as blocked, or they could end a game by
    // themselves.
    for (const int noPiece : {19, 20, 255})
        EXPECT_FALSE(rules::fitsNowhere(GameLayer::cells(), noPiece));
}

TEST_F(BoardGameOver, TheLargeCornerFitsWhereOnlyItsOwnFiveCellsAreFree) {
    launch();
    start(kOnePlayer);
    // Base cell 34 (column 3, row 4) stays occupied: the shape leaves that corner out.
    const int base = 34;
    // An index is column * 10 + row, so these are 36, 46, 54, 55 and 56: columns 3 and 4 at row 6,
    // and column 5 from row 4 to row 6.
    const std::vector<int> own = {base + 2, base + 12, base + 20, base + 21, base + 22};
    auto fillAllBut = [](const std::vector<int>& freeCells) {
        rules::Cells codes;
        codes.fill(0x1000);
        for (int index : freeCells) codes[index] = 20;
        GameLayer::arrangeCells(codes);
    };
    fillAllBut(own);
    EXPECT_FALSE(rules::fitsNowhere(GameLayer::cells(), 13));
    // Filling any one of the five cells must block the piece. A search that skipped one of them
    // would still pass the check above but fail here.
    for (int index : own) {
        std::vector<int> fewer;
        for (int other : own)
            if (other != index) fewer.push_back(other);
        fillAllBut(fewer);
        EXPECT_TRUE(rules::fitsNowhere(GameLayer::cells(), 13)) << "without cell " << index;
    }

    // The player finds the same place: the reference square is the bottom of the long column.
    fillAllBut(own);
    // Slots given -1 stay empty, so the large corner alone decides whether the game goes on.
    offer({13, -1, -1});
    GameLayer::pfinstance->checkGameOver();
    EXPECT_FALSE(GameLayer::fgameover());
    // Index 54 is column 5, row 4. The five squares fill the last holes of the board, so all ten
    // rows and ten columns clear together.
    place(0, (base + 20) / 10, (base + 20) % 10);
    EXPECT_EQ(GameLayer::filledCount(), 0) << "the full board clears every line";
    EXPECT_FALSE(GameLayer::fgameover());
}

struct WaitingCase {
    const char* name;
    // Piece ids from the left slot to the right one, with -1 for an empty slot.
    std::vector<int> offer;
    bool over;
};

class BoardWaitingPieces : public BoardGameOver,
                           public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(BoardWaitingPieces, TheGameGoesOnWhileAnyOfThemFits) {
    launch();
    start(kOnePlayer);
    // On this board only the single square, id 0, finds a place. The cases move it between the
    // slots, so a check that stopped at the first blocked piece or skipped empty slots wrongly
    // would show.
    setBoard(singleHoles());
    offer(GetParam().offer);
    GameLayer::pfinstance->checkGameOver();
    EXPECT_EQ(GameLayer::fgameover(), GetParam().over);
    EXPECT_EQ(GameOverLayer::sharedSettingsLayer() != nullptr, GetParam().over);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardWaitingPieces,
                         ::testing::Values(WaitingCase{"OnlyTheLastFits", {1, 2, 0}, false},
                                           WaitingCase{"OnlyTheFirstFits", {0, 1, 2}, false},
                                           WaitingCase{
                                               "ALoneSquareInTheRightSlot", {-1, -1, 0}, false},
                                           WaitingCase{"NoneFits", {1, 2, 3}, true},
                                           WaitingCase{"NoLargePieceFits", {17, 14, 13}, true}),
                         nameOfCase<WaitingCase>);

// --- a blocked board ends the game
// ----------------------------------------------------------------

struct EndCase {
    const char* name;
    int playType;
    const char* sound;
    const char* notSound;
};

class BoardBlockedEnd : public BoardGameOver, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BoardBlockedEnd, FreezesTheTrayStopsTheClockAndOpensTheDialog) {
    const EndCase& c = GetParam();
    launch();
    start(c.playType);
    seconds(2);  // time play's clock is running
    // Forgets the sounds of the launch and the start, so the counts below belong to the end of the
    // game alone.
    forgetSounds();
    endByBlockedBoard();

    EXPECT_TRUE(GameLayer::fgameover());
    EXPECT_EQ(soundCount(c.sound), 1);
    EXPECT_EQ(soundCount(c.notSound), 0);
    expectGameOverDialogOpen();
    for (const int slot : {1, 2}) {  // the two long bars
        EXPECT_TRUE(GameLayer::fpgroupbox[slot]->fmoveDisabled) << "slot " << slot;
        EXPECT_EQ(GameLayer::fpgroupbox[slot]->parent(), GameLayer::_layer) << "stays in the tray";
    }
    // Label and counter are both compared after three more seconds, since a frozen label could
    // hide a counter that still runs.
    const std::string clock = GameLayer::ftimePlaycountdownLbl->text();
    const unsigned elapsed = GameLayer::fcountdown();
    seconds(3);
    EXPECT_EQ(GameLayer::ftimePlaycountdownLbl->text(), clock) << "the clock has stopped";
    EXPECT_EQ(GameLayer::fcountdown(), elapsed);

    // With the dialog dismissed the frozen pieces still cannot be picked up.
    tapAt(kVeil);
    seconds(0.4);
    ASSERT_EQ(GameOverLayer::sharedSettingsLayer(), nullptr);
    forgetSounds();
    GroupBoxSprite* frozen = GameLayer::fpgroupbox[1];
    // A piece that was picked up would change its scale or leave its slot, so the resting scale is
    // noted before the touch and compared while the finger is still down.
    const float restingScale = frozen->scale();
    engine.input().touchBegan(0, GameLayer::fslotPoint[1]);
    seconds(0.25);
    EXPECT_EQ(frozen->opacity(), 255);
    EXPECT_EQ(frozen->position(), GameLayer::fslotPoint[1]);
    EXPECT_FLOAT_EQ(frozen->scale(), restingScale);
    engine.input().touchEnded(0, GameLayer::fslotPoint[1]);
    frames(1);
    EXPECT_EQ(soundCount(kReturnSound), 0) << "nothing was picked up to return";
}

INSTANTIATE_TEST_SUITE_P(Board, BoardBlockedEnd,
                         ::testing::Values(EndCase{"OnePlayer", 1, kSlowWhistle, kComicBang},
                                           EndCase{"HardMode", 2, kSlowWhistle, kComicBang},
                                           EndCase{"TimePlay", 0, kComicBang, kSlowWhistle}),
                         nameOfCase<EndCase>);

// --- the interstitial count -------------------------------------------------------------------

TEST_F(BoardGameOver, EveryThirdBlockedGameAsksForAnInterstitial) {
    launch();
    start(kOnePlayer);
    for (int game = 1; game <= 6; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        // Messages pile up over the whole test, so each game is judged by the difference. The
        // stored count goes 1, 2, 0, 1, 2, 0, and the message comes with each return to 0, in
        // games 3 and 6.
        const int before = interstitials();
        endByBlockedBoard();
        ASSERT_TRUE(GameLayer::fgameover());
        EXPECT_EQ(interstitials() - before, game % 3 == 0 ? 1 : 0);
        EXPECT_EQ(storedRecord(store()).showAd, game % 3) << "what the next launch counts on";
        if (game == 2) {
            // Going home in between keeps the count.
            tapGameOverButton("Button_home");
            start(kOnePlayer);
        } else {
            tapGameOverButton("Button_restart");
        }
        ASSERT_FALSE(GameLayer::fgameover());
    }
}

struct StoredCountCase {
    const char* name;
    int playType;
    bool byTheClock;
    int interstitials;
    // The count expected in the record after the end: back to 0 when the advertisement was asked
    // for, still 2 when the clock ended the game.
    std::int32_t showAdAfter;
};

class BoardStoredAdCount : public BoardGameOver,
                           public ::testing::WithParamInterface<StoredCountCase> {};

// The count is stored: two games ended before this launch.
TEST_P(BoardStoredAdCount, ContinuesFromTheStoredCountAndIgnoresTheClock) {
    const StoredCountCase& c = GetParam();
    {
        // Written and gone before the launch, so the game can only learn of the two earlier games
        // from the store. A blocked board then makes the count 3, which asks for the advertisement
        // and starts again at 0.
        NonVolSettings before;
        before.read();
        before.incShowAd();
        before.incShowAd();
        before.write();
    }
    launch();
    ASSERT_EQ(record().showAd, 2);
    start(c.playType);
    if (c.byTheClock) {
        // 488 frames of a quarter second make 122 seconds, just past the two minutes on the clock.
        for (int i = 0; i < 122 * 4; ++i) engine.frame(0.25);
        ASSERT_EQ(GameLayer::ftimePlaycountdownLbl->text(), "0:00");
    } else {
        endByBlockedBoard();
    }
    expectGameOverDialogOpen();
    EXPECT_EQ(interstitials(), c.interstitials);
    EXPECT_EQ(record().showAd, c.showAdAfter);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardStoredAdCount,
                         ::testing::Values(StoredCountCase{"OnePlayerBlocked", 1, false, 1, 0},
                                           StoredCountCase{"TimePlayBlocked", 0, false, 1, 0},
                                           StoredCountCase{"TimePlayByTheClock", 0, true, 0, 2}),
                         nameOfCase<StoredCountCase>);

}  // namespace
}  // namespace quorvex::testing
