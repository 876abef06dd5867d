// The play board: the 10 x 10 cells, the tray of three pieces, moves, clearing and scoring, the
// game-over test, the three modes, pause, and saving and resuming an unfinished game. The game is
// a play session (core/PlaySession.h): the board shows what it returns and stores its snapshot.
#pragma once

// standard library
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// engine
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

// game
#include "core/BoardGame.h"
#include "core/BoardRules.h"
#include "core/PlaySession.h"
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/baseLayer.h"
#include "screens/board/BlockBtn.h"
#include "screens/board/DropPreview.h"
#include "screens/board/FrozenBoardVeil.h"
#include "screens/board/GroupBoxSprite.h"
#include "screens/board/StoredRecord.h"
#include "services/FacebookKit.h"

namespace quorvex {

class GameLayer : public baseLayer,
                  public GameOverLayerDelegate,
                  public GameOptionLayerDelegate,
                  public PieceBoard {
  public:
    static constexpr int kLayoutZ = 108, kLayoutTag = 201;
    static constexpr int kDialogZ = 122, kDialogTag = 203;
    static constexpr int kFlyingTextZ = 115, kClearedCellZ = 111;
    static constexpr const char* kLayoutFile = "UI_gamelayer_1/UI_gamelayer_1.json";

    // --- class-wide state -----------------------------------------------------------------------
    static kiln::ColorLayer* _layer;             // the board's screen layer
    static GameLayer* pfinstance;                // the one board
    static BlockBtn* _bgBtn[rules::kCellCount];  // the cells, index = column * 10 + row
    static GroupBoxSprite* fpgroupbox[3];  // the latest piece of each slot (set after placing)
    static std::vector<unsigned> fgroupBoxeslist;  // the pieces shown waiting: the game's tray
    static kiln::Point fslotPoint[3];              // the tray slot positions: left, middle, right
    static kiln::BitmapLabel* fcurScoresLbl;
    static kiln::BitmapLabel* fhighestScoresLbl;
    static kiln::BitmapLabel* ftimePlaycountdownLbl;
    static kiln::Sprite* pfSprNextHigh;  // the friend race panel: the next friend to pass
    // The friends still to pass in this game, highest score first: the last is the next one.
    static std::vector<FacebookProfile> flstNextUser;
    static constexpr int kInfoBoxTag = 768, kPortraitTag = 769, kRaceScoreTag = 770;
    static int frollingScore;  // what the score label shows while counting up to the score

    GameLayer();
    ~GameLayer() override;

    // --- the game on the board: false, 0 and nullptr before the first ---------------------------
    static const model::PlaySession* session();
    static const model::BoardGame* game();
    static std::uint32_t score();           // the session's; 0 before the first game
    static bool fgameover();                // ended (blocked, or time play's clock ran out)
    static std::uint32_t ftimeplay_time();  // time play's length in seconds: 120 + seconds won
    static unsigned fcountdown();           // seconds elapsed in time play
    static bool clockRunning();             // time play's clock ticks (not paused, not ended)

    // --- screen -------------------------------------------------------------------------------
    void show();
    void hide();
    void orientation_Layer(int orientation);

    // --- a game -------------------------------------------------------------------------------
    void gameover_Restart() override;
    bool gameover_EndedByTheClock() const override;
    void gameover_Opened() override;
    void gameover_BestStored(std::uint32_t best) override;
    std::optional<model::Ended> gameover_Ended() const override;
    void gameover_Closed() override;
    void deliverGroupBoxes();  // the game's waiting pieces come into the empty tray
    void checkGameOver();
    // The label counts up from one score to the next, and the best and the race follow.
    void updateCurrentScoreLabel(std::uint32_t from, std::uint32_t to);
    void moreBlocks(const model::Placed& placed);
    void changeBgBtnColor();
    // The session's snapshot stored: the position in the settings record, the record beside it.
    void saveGame();
    // The stored game taken up: a new session from the settings record and the stored record.
    void resumeStoredGame();
    void animateScores(float dt);

    // --- the friend race ------------------------------------------------------------------------
    void onFriendsFetched();
    void updateNextFBUserScore();
    void UpdateNextHightFBUser();
    void updateNextFBUserPortrait(const std::string& userId);
    void updatePortraitCB();
    // The profile the panel shows: the next friend, or the player's own when none is left.
    static std::optional<FacebookProfile> shownRaceProfile();
    void animateTimePlay(float dt);
    void removeSprite(kiln::Node* node);
    void menuPauseCB();
    void optionHide() override;
    void optionSetBackground(int dark) override;

    // --- moves and rules over the cells ---------------------------------------------------------
    bool groupBoxTouchEnd(const std::vector<kiln::Point>& points, kiln::Point& position,
                          unsigned code, int id) override;
    static int checkCanBeFixByGroupID(int id, int index, std::vector<int>& list);
    static void changeBtnFixedPng(int index, int id);
    // The lines the move cleared; a time bonus flies from at.
    static void remove10x10(const model::Placement& move, kiln::Point at);
    static void BtnAnimation(int index, int k);
    static void animationTimeIncrease(unsigned seconds, kiln::Point point);
    static int filledCount();
    static rules::Cells cells();  // the game's cells as codes: 20 empty, 0x1000 + the piece id
    // Sets up a position, for tests and tools: every cell's code (20 empty, 0x1000 + the piece
    // id), drawn as play draws it, and the tray's pieces by id (-1 an empty slot) in their slots.
    // The game goes on from there, with its bonus blocks still due. False, changing nothing, when
    // a code names no piece.
    static bool arrangeCells(const rules::Cells& codes);
    bool arrangeTray(const std::array<int, 3>& ids);
    // The same for the score, which the label then shows.
    bool arrangeScore(std::uint32_t score);
    void previewDrop(const GroupBoxSprite* piece) override;
    void pieceHeld(bool held) override;

    // Read by the state dump and tests.
    kiln::Widget* layoutRoot() const { return froot; }
    kiln::Button* trophyWidget() const { return ftrophyBtn; }
    static const DropPreview& dropPreview() { return fpreview; }

  private:
    static constexpr const char* kBonusBlockName = "bonus";

    void placeSlots();
    void buildNextHighPanel();
    void placeNextHighPanel();
    void showRacePanel(bool panel);  // the panel or the trophy widget, never both
    static kiln::Label* raceScoreLabel();
    static kiln::Sprite* racePortrait();
    void openDialog(kiln::Node* dialog);
    // The first game's hint waits while a piece is in the hand or a dialog is over the board.
    void holdHint();
    void stopTimers();
    void startClock();
    static void setClockText(unsigned seconds);
    static void showCell(int index, int code);  // the cell's code and its picture
    static void removeWaitingPieces();
    static void freezeWaitingPieces();
    static void removeBonusBlocks(BlockBtn* cell);
    void landBonusBlock(kiln::Node* block);  // its cell becomes a single square
    // The board changed under a piece in the hand without the finger moving: its preview follows.
    void refreshPreview();
    static bool bonusBlocksPending();  // some are still fading in
    // The board's own steps after a change, each announced first ("event_gamelayer_..."), so
    // that other screens hear them in this order and see the board as it was before the step.
    void checkAfterChange();                                             // the game-over test
    void updateScoresAfterChange(std::uint32_t from, std::uint32_t to);  // the score label
    // The steps a placement calls for, in order; before: the score before it.
    void afterMove(const model::Placed& placed, std::uint32_t before);
    void showGameOver();  // the game has ended: the result over the board, once
    // The time on the game's clock now, as its mode's row times it: time play's clock, or the
    // seconds the engine has run since the game began.
    std::int64_t gameClockMs() const;
    void takeSession(model::PlaySession session);  // the game in play from now
    GroupBoxSprite* offerPiece(unsigned code, int slot);
    static void setSlotPiece(GroupBoxSprite*& slot, GroupBoxSprite* piece);  // keeps a reference
    static GroupBoxSprite* waitingPiece(unsigned code);  // the piece of the code's slot
    // The cell under the point, the nearest on the lines between cells; -1 off the board.
    static int cellUnder(kiln::Point point);
    static bool dropTarget(kiln::Point point, int id, std::vector<int>& fitList);
    static void showFlyingText(const std::string& text, kiln::Rgb color, kiln::Point from,
                               kiln::Point to);
    static kiln::Label* flyingText(const std::string& text, kiln::Rgb color, kiln::Point at);
    static void flyAndFade(kiln::Label* label, kiln::Point to);  // then it leaves the board

    static DropPreview fpreview;

    model::Mode mode() const;          // the play type's
    model::Position position() const;  // the game's, or an empty board and tray before any
    // The game in the play type set up in a position, keeping the bonus sets still due when it
    // is the game in play already; false, changing nothing, when the position is not valid.
    bool arrange(const model::Position& position);

    // The game on the board; the screen shows it.
    std::optional<model::PlaySession> fsession;
    StoredRecordWriter fstoredRecord;  // its record in the store, piece by piece
    double fclockOriginSeconds = 0;    // the engine's run time at the game's time 0
    std::uint32_t fcountUpTarget = 0;  // the score the label counts up to
    int fbonusBlocksLanded = 0;        // in this game: the model lands a set at its first block
    bool fendShown = false;            // the game's end has been shown, and counted, once
    int fpiecesHeld = 0;               // waiting pieces in the player's hand (one a finger)
    bool fdialogOpen = false;          // the pause or the result dialog is over the board

    double fclockLeft = 1;  // seconds of time play's current second still to run
    float fW = 0, fH = 0;
    kiln::Widget* froot = nullptr;
    kiln::Button* fpauseBtn = nullptr;
    kiln::Button* ftrophyBtn = nullptr;
    FrozenBoardVeil* ffrozenVeil = nullptr;  // over a finished board whose result was closed
};

}  // namespace quorvex
