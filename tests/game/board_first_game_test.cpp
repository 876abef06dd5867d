// The hint of the first game ever: a hand that drags the first waiting piece to where it fits,
// until a piece is placed; the flag that remembers it beside the settings record, across launches.
// standard library
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// engine
#include "engine/app/FramePacing.h"

// game
#include "data/FirstGameFlag.h"
#include "screens/board/FirstGameHint.h"

// tests
#include "BoardFixture.h"

namespace quorvex::testing {
namespace {

class FirstGame : public BoardSessionTest {
  protected:
    static const FirstGameHint* hint() { return FirstGameHint::shownOn(GameLayer::_layer); }
    bool flagStored() { return store().text(first_game::kStoreKey).has_value(); }
    // The piece of the hint's slot, placed where the hint shows it.
    void placeAsShown() {
        const int landing = hint()->landing().front();
        place(hint()->slot(), rules::columnOf(landing), rules::rowOf(landing));
    }
    // Any move on an empty board: every piece fits with its reference square on (4, 4).
    void anyMove() {
        const std::size_t waiting = GameLayer::fgroupBoxeslist.size();
        place(rules::slotOf(GameLayer::fgroupBoxeslist.back()), 4, 4);
        ASSERT_NE(GameLayer::fgroupBoxeslist.size(), waiting) << "the move was taken";
    }
    // The stored record without its time stamp and CRC, which differ between launches.
    std::vector<std::uint8_t> storedRecordBytes() {
        auto bytes = store().bytes(NonVolSettings::kStoreKey).value_or(std::vector<std::uint8_t>{});
        EXPECT_EQ(bytes.size(), sizeof(NonVolRecord));
        if (bytes.size() == sizeof(NonVolRecord))
            std::fill_n(bytes.begin() + offsetof(NonVolRecord, tickTime), 8, 0);
        return bytes;
    }
};

class FirstGameInEachMode : public FirstGame, public ::testing::WithParamInterface<int> {};

TEST_P(FirstGameInEachMode, TheHandShowsTheFirstPieceWhereItFits) {
    launch();
    start(GetParam());
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->text(), "Drag a piece onto the board");
    EXPECT_EQ(hint()->localZOrder(), FirstGameHint::kZ);
    const unsigned first = GameLayer::fgroupBoxeslist.front();
    EXPECT_EQ(hint()->slot(), rules::slotOf(first));
    std::vector<int> fit;
    const int landing = hint()->landing().front();
    EXPECT_FALSE(rules::isOccupied(GameLayer::cells()[landing]));
    ASSERT_TRUE(rules::fits(GameLayer::cells(), static_cast<int>(first & 0xFF), landing, &fit));
    EXPECT_EQ(hint()->landing(), fit);

    placeAsShown();
    EXPECT_EQ(hint(), nullptr) << "gone with the first piece placed";
    for (int cell : fit) EXPECT_TRUE(rules::isOccupied(GameLayer::cells()[cell])) << cell;
}

INSTANTIATE_TEST_SUITE_P(Board, FirstGameInEachMode,
                         ::testing::Values(kOnePlayer, kHardMode, kTimePlay), [](const auto& test) {
                             return std::string(test.param == kOnePlayer  ? "OnePlayer"
                                                : test.param == kHardMode ? "HardMode"
                                                                          : "TimePlay");
                         });

// Over each loop the fingertip rests on the waiting piece, then carries the piece's picture until
// its reference square lies on the landing cell, as a player's drag would.
TEST_F(FirstGame, TheHandDragsThePieceFromItsSlotOntoItsLandingAgainAndAgain) {
    launch();
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    const kiln::Node* finger = hint()->hand()->parent();
    const kiln::Point slot = GameLayer::fslotPoint[hint()->slot()];
    const kiln::Point landing = cellCentre(rules::columnOf(hint()->landing().front()),
                                           rules::rowOf(hint()->landing().front()));
    const auto piece = [&] { return hint()->piece()->convertToWorldSpace({0, 0}); };
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE("loop " + std::to_string(loop));
        bool touchedThePiece = false, laidItDown = false;
        for (int frame = 0; frame < FirstGameHint::kLoopSeconds * 60; ++frame) {
            const bool seen = finger->displayedOpacity() > 0;
            touchedThePiece |= seen && finger->position().distanceTo(slot) < 0.5f;
            laidItDown |=
                seen && piece().distanceTo(landing) < 0.5f &&
                finger->position().distanceTo(landing - kiln::Point(0, GameData::fjumpY)) < 0.5f;
            frames(1);
        }
        EXPECT_TRUE(touchedThePiece);
        EXPECT_TRUE(laidItDown);
    }
}

// While the player holds a piece, or the pause dialog covers the board, the hint waits hidden
// and still (no second ghost beside the dragged piece, nothing animating under the dialog), and
// plays again once the piece is let go or the dialog has gone.
enum class Cover { HeldPiece, PauseDialog };

class FirstGameHeld : public FirstGame, public ::testing::WithParamInterface<Cover> {
  protected:
    const kiln::Node* finger() { return hint()->hand()->parent(); }
    // Whether the finger moves at all over a second.
    bool fingerMoves() {
        const kiln::Point at = finger()->position();
        bool moved = false;
        for (int frame = 0; frame < 60; ++frame, frames(1))
            moved |= finger()->position().distanceTo(at) > 0.5f;
        return moved;
    }
};

TEST_P(FirstGameHeld, TheHintWaitsHiddenAndStillThenPlaysAgain) {
    launch();
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    seconds(1);
    const kiln::Point slot = GameLayer::fslotPoint[rules::slotOf(GameLayer::fgroupBoxeslist[0])];
    if (GetParam() == Cover::HeldPiece) {
        engine.input().touchBegan(0, slot);
        engine.input().touchMoved(0, cellCentre(5, 5));
    } else {
        tapPause();
    }
    seconds(0.7);  // the pick-up or the dialog's pop-in is over
    ASSERT_NE(hint(), nullptr) << "it waits, for the first piece is not placed yet";
    EXPECT_FALSE(hint()->isVisible());
    EXPECT_FALSE(fingerMoves());
    if (GetParam() == Cover::PauseDialog) {
        EXPECT_TRUE(kiln::restBeforeNextFrame(engine, false).has_value())
            << "nothing animates under the dialog: the frame loop may sleep";
    }

    if (GetParam() == Cover::HeldPiece)
        engine.input().touchEnded(0, slot);  // let go where it was picked up: it goes back
    else
        tapAt(kVeil);
    seconds(0.4);
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_TRUE(fingerMoves());
    EXPECT_FALSE(kiln::restBeforeNextFrame(engine, false).has_value());
}

INSTANTIATE_TEST_SUITE_P(Board, FirstGameHeld,
                         ::testing::Values(Cover::HeldPiece, Cover::PauseDialog),
                         [](const auto& test) {
                             return std::string(test.param == Cover::HeldPiece ? "HeldPiece"
                                                                               : "PauseDialog");
                         });

TEST_F(FirstGame, TheHintTakesNoTouchAndAnyPlacedPieceEndsIt) {
    launch();
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    seconds(1.2);  // the hand over the tray or on its way
    EXPECT_FALSE(flagStored());
    anyMove();
    EXPECT_EQ(hint(), nullptr);
    frames(1);  // the frame's commit
    EXPECT_TRUE(flagStored());
    leaveByHomeButton();
    start(kOnePlayer);
    EXPECT_EQ(hint(), nullptr) << "the next game has none";
}

TEST_F(FirstGame, AGameLeftOrEndedBeforeAPlacementTakesItsHintAlong) {
    launch();
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    leaveByHomeButton();
    EXPECT_EQ(hint(), nullptr) << "gone with the board";
    start(kTimePlay);
    ASSERT_NE(hint(), nullptr) << "no piece was placed: the next game is still the first";
    seconds(121);  // the clock runs out
    ASSERT_TRUE(GameLayer::fgameover());
    EXPECT_EQ(hint(), nullptr);
    EXPECT_FALSE(flagStored());
}

TEST_F(FirstGame, ARelaunchShowsItAgainUntilAPieceWasPlacedAndNeverAfter) {
    launch();
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    seconds(1);

    relaunch();  // no piece placed yet
    start(kOnePlayer);
    ASSERT_NE(hint(), nullptr);
    anyMove();
    frames(1);

    for (int launchAfter = 0; launchAfter < 2; ++launchAfter) {
        relaunch();
        ASSERT_TRUE(flagStored());
        leaveByHomeButton();  // the placement left an unfinished game, resumed at the launch
        start(kOnePlayer);
        EXPECT_EQ(hint(), nullptr) << "launch " << launchAfter;
    }
}

// A player from before the flag existed has had a first game long ago.
TEST_F(FirstGame, ARecordWithGamesInItNeedsNoHint) {
    launch();
    record().setHighestScores(kHardMode, 40);
    record().write();
    start(kOnePlayer);
    EXPECT_EQ(hint(), nullptr);
}

// The flag lives under its own key: the same first move commits the same record with the flag
// written by it as with the flag there before.
TEST_F(FirstGame, TheFlagLeavesTheSettingsRecordAsItIs) {
    std::vector<std::uint8_t> records[2];
    for (bool flagBefore : {false, true}) {
        relaunch(true);  // a new device
        if (flagBefore) first_game::markSeen();
        kiln::Random::seed(7);
        start(kOnePlayer);
        ASSERT_EQ(hint() != nullptr, !flagBefore);
        anyMove();
        frames(1);
        ASSERT_TRUE(flagStored());
        EXPECT_EQ(store().text(first_game::kStoreKey), "1");
        records[flagBefore] = storedRecordBytes();
    }
    EXPECT_EQ(records[0], records[1]);
}

}  // namespace
}  // namespace quorvex::testing
