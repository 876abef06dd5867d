// The play board: building the screen, a game's start, moves, clearing and scoring, the game-over
// test, the time-play clock, hard mode's bonus, pause, theme, and saving and resuming.
//
//   screen ........ construction, orientation_Layer, show, hide
//   a game ........ gameover_Restart, deliverGroupBoxes, checkGameOver, animateTimePlay, pause
//   moves ......... groupBoxTouchEnd, checkCanBeFixByGroupID, remove10x10, scores
//   hard mode ..... moreBlocks, removeSprite
//   the record .... restoreBackup, restoreRestore
#include "screens/board/GameLayer.h"

// standard library
#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

// engine
#include "engine/action/Action.h"
#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"

// game
#include "data/MusicSound.h"
#include "data/NonVolSettings.h"
#include "screens/GameData.h"
#include "screens/Orientation.h"
#include "screens/ScoreFont.h"
#include "screens/board/ClearReward.h"
#include "screens/board/FirstGameHint.h"
#include "screens/board/TimePlayClock.h"
#include "services/AdverHelper.h"
#include "services/AndroidGPG.h"
#include "services/HeldDeals.h"
#include "services/ProfilePicture.h"

namespace quorvex {

kiln::ColorLayer* GameLayer::_layer = nullptr;
GameLayer* GameLayer::pfinstance = nullptr;
BlockBtn* GameLayer::_bgBtn[rules::kCellCount] = {};
GroupBoxSprite* GameLayer::fpgroupbox[3] = {};
std::vector<unsigned> GameLayer::fgroupBoxeslist;
kiln::Point GameLayer::fslotPoint[3];
kiln::BitmapLabel* GameLayer::fcurScoresLbl = nullptr;
kiln::BitmapLabel* GameLayer::fhighestScoresLbl = nullptr;
kiln::BitmapLabel* GameLayer::ftimePlaycountdownLbl = nullptr;
kiln::Sprite* GameLayer::pfSprNextHigh = nullptr;
std::vector<FacebookProfile> GameLayer::flstNextUser;
int GameLayer::frollingScore = 0;
DropPreview GameLayer::fpreview;

// The record stores the game's own codes.
static_assert(kStoredPieceIds == rules::kPieceCount && kStoredEmptyCell == model::kEmptyCell);
static_assert(kStoredSlotBits[0] == rules::kSlotBits[0] &&
              kStoredSlotBits[1] == rules::kSlotBits[1] &&
              kStoredSlotBits[2] == rules::kSlotBits[2]);
static_assert(static_cast<std::size_t>(kPlayTypeCount) == model::kModes.size() &&
              std::extent_v<decltype(NonVolRecord::highestScores)> == model::kBestBoardCount &&
              kTimePlay == model::rulesOf(model::Mode::TimePlay).playType &&
              kOnePlayer == model::rulesOf(model::Mode::OnePlayer).playType &&
              kHardMode == model::rulesOf(model::Mode::HardMode).playType);

namespace {

constexpr int kFewCellsLeft = 10;
constexpr float kClockTick = 1, kCountUpStep = 0.01f;
constexpr double kBonusFadeIn = 2, kFlyingTextMove = 1, kFlyingTextFade = 0.5;
constexpr double kBlinkSeconds = 0.4;
constexpr unsigned kBlinkTimes = 4;
constexpr const char* kClockKey = "animateTimePlay";
constexpr const char* kCountUpKey = "animateScores";
constexpr const char* kFlyingTextFont = "Optima-BoldItalic";
constexpr const char* kSquarePicture = "1x1.png";
constexpr const char* kClick = "computer-mouse-click-01.mp3";
constexpr const char* kColumnsSound = "cartoon-sounds-piano-gliss-up-01.mp3";
constexpr const char* kRowsSound = "cartoon-sounds-piano-gliss-down-01.mp3";
constexpr const char* kBestScoreSound = "magic-chime-01.mp3";
constexpr const char* kBlockedSoundTimePlay = "comical-sounds-comic-bang-01.mp3";
constexpr const char* kTimeUpSound = "cartoon-sounds-slide-whistle-down-slow-01.mp3";
constexpr const char* kOvertakeSound = "cartoon-sounds-xylophone-gliss-up-03.mp3";
constexpr const char* kPublishPermission = "publish_actions";
constexpr const char* kInfoBoxPicture = "UI_gamelayer_1/empty_info.png";
constexpr float kRaceScoreFontSize = 50;
constexpr float kDefaultPortraitScale = 2;  // the default picture's scale on the panel
constexpr const char* kRaceFont = "Arial";
// The portrait sits on the card's left part, clear of its arrow, just inside its top edge.
constexpr float kPortraitAcross = 0.4f, kPortraitInset = 8;

NonVolSettings& settings() {
    return *NonVolSettings::getInstance();
}
int playType() {
    return settings().playType;
}
void play(const char* sound) {
    MusicSound::getInstance()->playSound(sound, false);
}
void post(const char* event) {
    kiln::Engine::get().notices().post(event);
}
// Where a new game deals: the seeded run's sequence where it stands, else a fresh seed.
model::SequencePoint runSequence() {
    if (const auto seed = kiln::Random::seeded()) return {*seed, kiln::Random::drawsSinceSeed()};
    return {kiln::Random::next(), 0};
}

// The run's sequence passes over what a session of the run's seed drew, so that the next game
// deals after it, as one sequence for the whole run.
void handBackSequence(const model::PlaySession& session) {
    const model::SequencePoint point = session.sequence();
    if (kiln::Random::seeded() == point.seed) kiln::Random::passOverTo(point.drawn);
}

// A new game: the deal the host holds for a dealt mode, else the run's sequence.
model::PlaySession newSession(model::Mode mode) {
    if (model::rulesOf(mode).seeding == model::Seeding::Dealt)
        if (std::optional<model::Deal> deal = HeldDeals::take(mode))
            return model::PlaySession(mode, *deal);
    return model::PlaySession(mode, runSequence());
}

double engineSeconds() {
    return kiln::Engine::get().runSeconds();
}

const model::ModeRules& rulesOfPlayType() {
    return model::rulesOf(static_cast<model::Mode>(playType()));
}

// A move's cleared lines as columns and rows, in their clearing order.
rules::FullLines linesOf(const model::Placement& move) {
    rules::FullLines lines;
    for (int i = 0; i < move.lineCount; ++i)
        (move.lines[i].column ? lines.columns : lines.rows).push_back(move.lines[i].number);
    return lines;
}

std::uint32_t bestScore(int type) {
    return static_cast<std::uint32_t>(settings().highestScoreOf(type));
}

// Stored pictures show as wide as the default picture does at its scale on the panel.
float portraitWidth() {
    return kDefaultPortraitScale * defaultProfilePictureWidth();
}

kiln::Point centreOf(const kiln::Node* node) {
    const kiln::Rect box = node->boundingBox();
    return {box.midX(), box.midY()};
}

// Fits a layout widget to the screen width, as every screen does with its layout's widgets.
template <class Widget>
Widget* fitToWidth(Widget* widget, bool scale) {
    if (scale) {
        widget->setScaleX(widget->scaleX() * GameData::fScaleFactorW);
        widget->setScaleY(widget->scaleY() * GameData::fScaleFactorW);
    }
    widget->setPosition(widget->position() * GameData::fScaleFactorW);
    return widget;
}

// A score label in the mode's font where the layout's placeholder was.
kiln::BitmapLabel* makeScoreLabel(kiln::Widget* placeholder, const std::string& text) {
    placeholder->setVisible(false);
    kiln::BitmapLabel* label =
        kiln::BitmapLabel::create(text, scoreFont(playType()), kiln::TextAlign::Left);
    label->setPosition(placeholder->position());
    label->setScale(label->scale() * 0.5f * GameData::fScaleFactorW);
    return label;
}

}  // namespace

// --- screen -------------------------------------------------------------------------------------

GameLayer::GameLayer() {
    fpreview.clear();  // one an earlier board may have left, while its layer still holds it
    fW = GameData::SCREEN_WIDTH;
    fH = GameData::SCREEN_HEIGHT;
    pfinstance = this;
    createScreenLayer(_layer);
    _layer->setContentSize({fW, fH});
    froot = kiln::loadLayout(kLayoutFile);
    _layer->addChild(froot, kLayoutZ, kLayoutTag);

    for (int column = 0; column < rules::kColumns; ++column) {
        for (int row = 0; row < rules::kRows; ++row) {
            BlockBtn* cell = BlockBtn::create();
            _bgBtn[column * rules::kRows + row] = cell;
            cell->initBlock();
            cell->setTouchEnabled(false);
            cell->setScale(GameData::fdynScale * 0.5f);
            cell->setTag(rules::kEmptyCode);
            const float pitch = GameData::fdynBoxWidth + 2;
            cell->setPosition(GameData::fdynScreenGap + 0.5f * GameData::fdynBoxWidth +
                                  static_cast<float>(column) * pitch,
                              GameData::fdynPosY + static_cast<float>(row) * pitch);
            _layer->addChild(cell);
        }
    }

    fpauseBtn = fitToWidth(kiln::childButton(froot, "Button_pause"), true);
    fpauseBtn->addClickListener([this](kiln::Button*) { menuPauseCB(); });
    // The trophy pauses, as the pause button does, and opens the host's leaderboards on this
    // mode's board over the dialog: the clock waits while the player looks.
    ftrophyBtn = fitToWidth(kiln::childButton(froot, "Button_trophy"), true);
    ftrophyBtn->addClickListener([this](kiln::Button*) {
        menuPauseCB();
        AndroidGPG::sharedSettingsLayer()->showLeaderboard();
    });

    buildNextHighPanel();

    fcurScoresLbl = makeScoreLabel(
        fitToWidth(kiln::childWidget(froot, "AtlasLabel_current_score"), false), "0");
    _layer->addChild(fcurScoresLbl);
    fhighestScoresLbl =
        makeScoreLabel(fitToWidth(kiln::childWidget(froot, "AtlasLabel_highest_score"), false),
                       std::to_string(bestScore(playType())));
    _layer->addChild(fhighestScoresLbl);
    ftimePlaycountdownLbl = kiln::BitmapLabel::create("", scoreFont(kTimePlay));
    ftimePlaycountdownLbl->setVisible(false);
    ftimePlaycountdownLbl->setScale(ftimePlaycountdownLbl->scale() * 0.5f *
                                    GameData::fScaleFactorW * 0.8f);
    _layer->addChild(ftimePlaycountdownLbl);

    // The board takes every touch it covers, so nothing beneath it reacts while it is shown.
    kiln::TouchListener cover;
    cover.swallowTouches = true;
    cover.onBegan = [](const kiln::Touch&) { return isShown(_layer); };
    kiln::Engine::get().input().addTouchListener(_layer, cover);
    ffrozenVeil = FrozenBoardVeil::create([this] { menuPauseCB(); });
    _layer->addChild(ffrozenVeil, FrozenBoardVeil::kZ);

    orientation_Layer(GameData::forientation);
    hide_Layer(_layer);
    fgroupBoxeslist.clear();
}

GameLayer::~GameLayer() {
    // A board built since (a second launch in one process) owns the shared tray now.
    if (pfinstance != this) return;
    for (GroupBoxSprite*& piece : fpgroupbox) setSlotPiece(piece, nullptr);
    fgroupBoxeslist.clear();
    fpreview.clear();
    pfinstance = nullptr;
}

void GameLayer::orientation_Layer(int orientation) {
    if (isLandscape(orientation)) return;
    const float top =
        _bgBtn[9]->position().y + GameData::fdynBoxWidth + 30 * GameData::fScaleFactorW;
    for (kiln::Node* node :
         {static_cast<kiln::Node*>(fpauseBtn), static_cast<kiln::Node*>(ftrophyBtn),
          static_cast<kiln::Node*>(fcurScoresLbl), static_cast<kiln::Node*>(fhighestScoresLbl)})
        node->setPosition(node->position().x, top);
    ftimePlaycountdownLbl->setPosition(time_play_clock::clockPosition(
        *_bgBtn[0], *_bgBtn[90], ftrophyBtn->position().y + 62 * GameData::fretinaFactor));
    placeNextHighPanel();
    placeSlots();
}

void GameLayer::placeSlots() {
    const float drop = 3 * GameData::fdynBoxWidth;
    const kiln::Point left = _bgBtn[10]->position(), right = _bgBtn[80]->position();
    const kiln::Point midLeft = _bgBtn[40]->position(), midRight = _bgBtn[50]->position();
    fslotPoint[0] = {left.x, left.y - drop};
    fslotPoint[1] = {(midLeft.x + midRight.x) / 2, (midLeft.y + midRight.y) / 2 - drop};
    fslotPoint[2] = {right.x, right.y - drop};
}

void GameLayer::show() {
    AdverHelper::showBannerAd();
    flstNextUser.clear();
    if (FacebookKit* kit = FacebookKit::get(); kit && playType() == kOnePlayer && kit->isOpen())
        onFriendsFetched();
    updateNextFBUserScore();
    fcurScoresLbl->setFontFile(scoreFont(playType()));
    fhighestScoresLbl->setFontFile(scoreFont(playType()));
    if (rulesOfPlayType().clock == model::Clock::Countdown) {
        setClockText(rulesOfPlayType().clockSeconds);
        ftimePlaycountdownLbl->setFontFile(scoreFont(playType()));
        ftimePlaycountdownLbl->setVisible(true);
        fclockLeft = kClockTick;
        startClock();
    }
    show_Layer(_layer);
}

void GameLayer::hide() {
    AdverHelper::hideBannerAd();
    stopTimers();
    // Bonus blocks still fading in land now, so that the game left here is stored with them.
    if (bonusBlocksPending()) {
        for (BlockBtn* cell : _bgBtn)
            while (kiln::Node* block = cell->childByName(kBonusBlockName)) landBonusBlock(block);
        saveGame();
    }
    removeWaitingPieces();
    FirstGameHint::remove(_layer);
    fpiecesHeld = 0;
    fdialogOpen = false;
    if (rulesOfPlayType().clock == model::Clock::Countdown)
        ftimePlaycountdownLbl->setVisible(false);
    hide_Layer(_layer);
}

// --- a game -------------------------------------------------------------------------------------

void GameLayer::gameover_Restart() {
    GameData::fgameRecorded = false;
    takeSession(newSession(mode()));  // hard mode's prefill, then the first delivery
    fendShown = false;
    for (int i = 0; i < rules::kCellCount; ++i) {
        removeBonusBlocks(_bgBtn[i]);
        showCell(i, fsession->game().cellCode(i));
    }
    fhighestScoresLbl->setText(std::to_string(bestScore(playType())));
    fcurScoresLbl->setText("0");
    removeWaitingPieces();
    deliverGroupBoxes();
    saveGame();
    if (rulesOfPlayType().clock == model::Clock::Countdown) {
        setClockText(rulesOfPlayType().clockSeconds);
        fclockLeft = kClockTick;
        startClock();
    }
    settings().setRestoreGame(kNoStoredGame);
    settings().write();
    GameData::fhasBlinkForHighestScores = false;
    FirstGameHint::gameStarted(
        _layer, cells(), fgroupBoxeslist, fslotPoint, [](int i) { return centreOf(_bgBtn[i]); },
        fgameover());
    holdHint();  // a restart from the result starts under the dialog that is still shrinking
}

// Time play's clock ran out; any other end is a board where nothing fits.
bool GameLayer::gameover_EndedByTheClock() const {
    return fsession && fsession->game().end() == model::End::TimeUp;
}

// The result covers the board alone.
void GameLayer::gameover_Opened() {
    ffrozenVeil->uncover();
}

std::optional<model::Ended> GameLayer::gameover_Ended() const {
    return fsession ? fsession->ended() : std::nullopt;
}

void GameLayer::gameover_BestStored(std::uint32_t best) {
    fhighestScoresLbl->setText(std::to_string(best));
}

// A finished board left in view after its result says so, and a tap on it brings the result back.
void GameLayer::gameover_Closed() {
    fdialogOpen = false;
    holdHint();
    if (fgameover() && isShown(_layer))
        ffrozenVeil->cover(_bgBtn[0]->boundingBox().unitedWith(_bgBtn[99]->boundingBox()));
    else
        ffrozenVeil->uncover();
}

void GameLayer::deliverGroupBoxes() {
    for (unsigned code : fsession->game().tray()) offerPiece(code, rules::slotOf(code));
    checkAfterChange();
}

void GameLayer::checkAfterChange() {
    post("event_gamelayer_checkgameover");
    checkGameOver();
}

void GameLayer::updateScoresAfterChange(std::uint32_t from, std::uint32_t to) {
    post("event_gamelayer_updatescores");
    updateCurrentScoreLabel(from, to);
}

// The session has played the whole move; the board shows it step by step: the end test with the
// pieces still waiting, the score, the new delivery once the tray is empty (tested in its turn),
// then hard mode's bonus when few cells are left occupied.
void GameLayer::afterMove(const model::Placed& placed, std::uint32_t before) {
    post("event_gamelayer_checkgameover");
    if (placed.endBeforeDelivery != model::End::None) showGameOver();
    updateScoresAfterChange(before, placed.scoreBeforeBonus);
    if (placed.move.delivered) {
        post("event_gamelayer_deliverGroupBoxes");
        deliverGroupBoxes();
    }
    if (filledCount() <= kFewCellsLeft) {
        post("event_gamelayer_moreblocks");
        if (placed.move.bonusWon) moreBlocks(placed);
    }
}

GroupBoxSprite* GameLayer::offerPiece(unsigned code, int slot) {
    if (rules::slotOf(code) != slot) return nullptr;
    GroupBoxSprite* piece = GroupBoxSprite::create(code, fslotPoint[slot], *this);
    if (!piece) return nullptr;
    _layer->addChild(piece, GroupBoxSprite::kTrayZ);
    setSlotPiece(fpgroupbox[slot], piece);
    fgroupBoxeslist.push_back(code);
    return piece;
}

void GameLayer::setSlotPiece(GroupBoxSprite*& slot, GroupBoxSprite* piece) {
    if (piece) piece->retain();
    if (slot) slot->release();
    slot = piece;
}

GroupBoxSprite* GameLayer::waitingPiece(unsigned code) {
    const int slot = rules::slotOf(code);
    return slot < 0 ? nullptr : fpgroupbox[slot];
}

void GameLayer::removeWaitingPieces() {
    for (unsigned code : fgroupBoxeslist)
        if (GroupBoxSprite* piece = waitingPiece(code)) piece->flush();
    fgroupBoxeslist.clear();
    fpreview.clear();
}

void GameLayer::freezeWaitingPieces() {
    for (unsigned code : fgroupBoxeslist)
        if (GroupBoxSprite* piece = waitingPiece(code)) piece->freeze();
    fpreview.clear();
}

void GameLayer::checkGameOver() {
    if (fendShown || !fsession) return;  // ended already: counted and shown once
    fsession->testEnd();
    if (fsession->over()) showGameOver();
}

void GameLayer::showGameOver() {
    if (fendShown) return;
    fendShown = true;
    stopTimers();
    FirstGameHint::remove(_layer);
    play(rulesOfPlayType().clock == model::Clock::Countdown ? kBlockedSoundTimePlay : kTimeUpSound);
    freezeWaitingPieces();
    openDialog(GameOverLayer::sharedSettingsLayer(this));
    settings().incShowAd();
    if (settings().showAd == 0) AdverHelper::showInterstitialAd();
}

void GameLayer::openDialog(kiln::Node* dialog) {
    if (!dialog || dialog->parent()) return;
    _layer->addChild(dialog, kDialogZ, kDialogTag);
    fdialogOpen = true;
    holdHint();
}

void GameLayer::holdHint() {
    FirstGameHint::hold(_layer, fpiecesHeld > 0 || fdialogOpen);
}

void GameLayer::pieceHeld(bool held) {
    fpiecesHeld = std::max(fpiecesHeld + (held ? 1 : -1), 0);
    holdHint();
}

// Stops the clock and a count-up in progress; the score label then shows the score itself.
void GameLayer::stopTimers() {
    _layer->unscheduleAll();
    frollingScore = static_cast<int>(score());
    fcurScoresLbl->setText(std::to_string(score()));
}

// The first tick comes when the second under way is over: a whole one for a new game, the rest of
// the one a pause interrupted when the game resumes.
void GameLayer::startClock() {
    _layer->schedule(
        kClockKey, [this](float dt) { animateTimePlay(dt); }, kClockTick, kiln::kRepeatForever,
        static_cast<float>(fclockLeft));
}

void GameLayer::setClockText(unsigned seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    ftimePlaycountdownLbl->setText(text);
}

// The game's clock runs one more second; it stops at its end, never passing it.
void GameLayer::animateTimePlay(float) {
    if (!fsession) return;
    fsession->tick();
    setClockText(fsession->game().clockLength() - fsession->game().clockElapsed());
    if (fsession->game().end() != model::End::TimeUp) return;
    stopTimers();
    freezeWaitingPieces();
    FirstGameHint::remove(_layer);
    play(kTimeUpSound);
    // The end by the clock is a game over too: pause then reopens the result, not the clock.
    fendShown = true;
    openDialog(GameOverLayer::sharedSettingsLayer(this));
}

void GameLayer::menuPauseCB() {
    play(kClick);
    if (rulesOfPlayType().clock == model::Clock::Countdown) {
        // A little above zero: a delay of 0 would stand for a whole second.
        fclockLeft = std::max(_layer->timeToNextCall(kClockKey).value_or(kClockTick), 1e-3);
        stopTimers();
    }
    if (fgameover())
        openDialog(GameOverLayer::sharedSettingsLayer(this));
    else
        openDialog(GameOptionLayer::sharedSettingsLayer(this));
}

// The options dialog has left the board: the clock runs on, unless the board went back to the
// menu meanwhile or a new game's clock already runs.
void GameLayer::optionHide() {
    fdialogOpen = false;
    holdHint();
    if (rulesOfPlayType().clock == model::Clock::Countdown && isShown(_layer) && !fgameover() &&
        !_layer->isScheduled(kClockKey))
        startClock();
}

// The theme reaches the board by event; the dialog never calls this.
void GameLayer::optionSetBackground(int) {}

void GameLayer::changeBgBtnColor() {
    const std::string background = GroupBoxSprite::groupPngName(rules::kEmptyCode);
    for (BlockBtn* cell : _bgBtn)
        if (!rules::isOccupied(cell->tag())) cell->setBlock(background);
}

// --- moves and rules over the cells -------------------------------------------------------------

void GameLayer::showCell(int index, int code) {
    _bgBtn[index]->setTag(code);
    changeBtnFixedPng(index, rules::isOccupied(code) ? code & 0xFF : rules::kEmptyCode);
}

const model::PlaySession* GameLayer::session() {
    return pfinstance && pfinstance->fsession ? &*pfinstance->fsession : nullptr;
}

const model::BoardGame* GameLayer::game() {
    return session() ? &session()->game() : nullptr;
}

std::uint32_t GameLayer::score() {
    return session() ? session()->score() : 0;
}

std::int64_t GameLayer::gameClockMs() const {
    if (fsession->game().modeRules().clock == model::Clock::Countdown) return fsession->timeMs();
    return static_cast<std::int64_t>((engineSeconds() - fclockOriginSeconds) * 1000);
}

void GameLayer::takeSession(model::PlaySession session) {
    handBackSequence(session);
    fclockOriginSeconds = engineSeconds() - static_cast<double>(session.timeMs()) / 1000;
    fsession = std::move(session);
    fstoredRecord.restart();
    fbonusBlocksLanded = 0;
}

bool GameLayer::fgameover() {
    return game() && game()->over();
}

std::uint32_t GameLayer::ftimeplay_time() {
    return game() ? game()->clockLength() : 0;
}

unsigned GameLayer::fcountdown() {
    return game() ? game()->clockElapsed() : 0;
}

bool GameLayer::clockRunning() {
    return _layer && _layer->isScheduled(kClockKey);
}

model::Mode GameLayer::mode() const {
    return static_cast<model::Mode>(playType());
}

model::Position GameLayer::position() const {
    if (fsession) return fsession->game().position();
    model::Position empty;
    empty.cells.fill(model::kEmptyCell);
    return empty;
}

bool GameLayer::arrange(const model::Position& position) {
    if (fsession && fsession->mode() == mode()) return fsession->arrange(position);
    std::optional<model::PlaySession> session =
        model::PlaySession::arranged(mode(), position, runSequence());
    if (!session) return false;
    takeSession(std::move(*session));
    return true;
}

bool GameLayer::arrangeCells(const rules::Cells& codes) {
    model::Position position = pfinstance->position();
    for (int i = 0; i < rules::kCellCount; ++i)
        position.cells[i] =
            rules::isOccupied(codes[i]) ? codes[i] & ~rules::kOccupiedBit : model::kEmptyCell;
    if (!pfinstance->arrange(position)) return false;
    for (int i = 0; i < rules::kCellCount; ++i) showCell(i, game()->cellCode(i));
    return true;
}

bool GameLayer::arrangeTray(const std::array<int, 3>& ids) {
    model::Position position = this->position();
    position.tray.clear();
    for (int slot = 0; slot < 3; ++slot)
        if (ids[slot] >= 0)
            position.tray.push_back(static_cast<unsigned>(ids[slot]) + rules::kSlotBits[slot]);
    if (!arrange(position)) return false;
    removeWaitingPieces();
    for (unsigned code : fsession->game().tray()) offerPiece(code, rules::slotOf(code));
    return true;
}

bool GameLayer::arrangeScore(std::uint32_t score) {
    model::Position position = this->position();
    position.score = score;
    if (!arrange(position)) return false;
    frollingScore = static_cast<int>(score);
    fcurScoresLbl->setText(std::to_string(score));
    return true;
}

rules::Cells GameLayer::cells() {
    rules::Cells codes{};
    codes.fill(rules::kEmptyCode);
    if (const model::BoardGame* shown = game())
        for (int i = 0; i < rules::kCellCount; ++i) codes[i] = shown->cellCode(i);
    return codes;
}

// The cell whose centre is nearest, for any point within the board: the cell drawn over it, or on
// the lines between cells one of the cells beside it, so that no point of the board is refused.
int GameLayer::cellUnder(kiln::Point point) {
    const kiln::Rect board = _bgBtn[0]->boundingBox().unitedWith(_bgBtn[99]->boundingBox());
    if (!board.contains(point)) return -1;
    int nearest = 0;
    for (int index = 1; index < rules::kCellCount; ++index)
        if (point.distanceTo(centreOf(_bgBtn[index])) < point.distanceTo(centreOf(_bgBtn[nearest])))
            nearest = index;
    return nearest;
}

bool GameLayer::dropTarget(kiln::Point point, int id, std::vector<int>& fitList) {
    const int index = cellUnder(point);
    if (index < 0 || rules::isOccupied(cells()[index])) return false;
    return checkCanBeFixByGroupID(id, index, fitList) == 1;
}

// The game takes the move first; the screen then shows what became of it.
bool GameLayer::groupBoxTouchEnd(const std::vector<kiln::Point>& points, kiln::Point& position,
                                 unsigned code, int) {
    fpreview.clear();
    const int index = points.empty() || !fsession ? -1 : cellUnder(points.front());
    if (index < 0) return false;
    const std::uint32_t before = fsession->score();
    const model::Placed placed = fsession->place(rules::slotOf(code), index, gameClockMs());
    const model::Placement& move = placed.move;
    if (!move.placed()) return false;
    handBackSequence(*fsession);
    position = centreOf(_bgBtn[index]);
    for (int i = 0; i < move.squareCount; ++i)
        showCell(move.cells[i], rules::kOccupiedBit + move.id);
    std::erase(fgroupBoxeslist, code);
    remove10x10(move, position);
    settings().setRestoreGame(kGameStored);
    afterMove(placed, before);
    saveGame();
    FirstGameHint::piecePlaced(_layer);
    return true;
}

int GameLayer::checkCanBeFixByGroupID(int id, int index, std::vector<int>& list) {
    return rules::fits(cells(), id, index, &list) ? 1 : 0;
}

void GameLayer::changeBtnFixedPng(int index, int id) {
    _bgBtn[index]->setBlock(GroupBoxSprite::groupPngName(id));
}

void GameLayer::previewDrop(const GroupBoxSprite* piece) {
    std::vector<int> fitList;
    if (!piece || !dropTarget(piece->position(), piece->fgroupType, fitList)) {
        fpreview.clear();
        return;
    }
    kiln::Point centres[rules::kCellCount];
    for (int i = 0; i < rules::kCellCount; ++i) centres[i] = centreOf(_bgBtn[i]);
    fpreview.show(_layer, cells(), piece->fgroupType, fitList, centres);
}

void GameLayer::remove10x10(const model::Placement& move, kiln::Point at) {
    if (move.secondsWon != 0) animationTimeIncrease(move.secondsWon, at);
    // The columns come first, then the rows, each kind with its sound.
    const rules::FullLines lines = linesOf(move);
    for (int column : lines.columns)
        for (int k = 0; k < rules::kRows; ++k) BtnAnimation(column * rules::kRows + k, k);
    if (!lines.columns.empty()) play(kColumnsSound);
    for (int row : lines.rows)
        for (int k = 0; k < rules::kColumns; ++k) BtnAnimation(k * rules::kRows + row, k);
    if (!lines.rows.empty()) play(kRowsSound);
    if (move.lineCount > 0) post("event_gamelayer_linescleared");  // for the host: a phone buzzes
    ClearReward::show(_layer, lines, move.points(), [](int i) { return centreOf(_bgBtn[i]); });
}

void GameLayer::BtnAnimation(int index, int k) {
    BlockBtn* cell = _bgBtn[index];
    cell->hideBlock(static_cast<float>(rules::clearingDelay(k)));
    cell->setTag(rules::kEmptyCode);
    cell->setLocalZOrder(kClearedCellZ);
}

void GameLayer::animationTimeIncrease(unsigned seconds, kiln::Point point) {
    kiln::Label* bonus = flyingText("+" + std::to_string(seconds), {255, 0, 0}, point);
    flyAndFade(bonus, time_play_clock::bonusLanding(*ftimePlaycountdownLbl, *bonus));
}

void GameLayer::showFlyingText(const std::string& text, kiln::Rgb color, kiln::Point from,
                               kiln::Point to) {
    flyAndFade(flyingText(text, color, from), to);
}

kiln::Label* GameLayer::flyingText(const std::string& text, kiln::Rgb color, kiln::Point at) {
    kiln::Label* label = kiln::Label::create(text, kFlyingTextFont, 120 * GameData::fScaleFactorW);
    label->setTextColor(color);
    label->setPosition(at);
    _layer->addChild(label, kFlyingTextZ);
    return label;
}

void GameLayer::flyAndFade(kiln::Label* label, kiln::Point to) {
    label->runAction(kiln::act::sequence(
        {kiln::act::moveTo(kFlyingTextMove, to), kiln::act::fadeOut(kFlyingTextFade),
         kiln::act::callWithNode([](kiln::Node* n) { n->removeFromParent(); })}));
}

int GameLayer::filledCount() {
    const rules::Cells tags = cells();
    return static_cast<int>(std::count_if(tags.begin(), tags.end(), rules::isOccupied));
}

void GameLayer::updateCurrentScoreLabel(std::uint32_t from, std::uint32_t to) {
    frollingScore = static_cast<int>(from);
    fcountUpTarget = to;
    // One step per point added.
    if (to > from)
        _layer->schedule(
            kCountUpKey, [this](float dt) { animateScores(dt); }, kCountUpStep, to - from - 1,
            kCountUpStep);
    const std::uint32_t best = bestScore(playType());
    if (to > best && best != 0 && !GameData::fhasBlinkForHighestScores) {
        GameData::fhasBlinkForHighestScores = true;
        play(kBestScoreSound);
        fhighestScoresLbl->runAction(kiln::act::blink(kBlinkSeconds, kBlinkTimes));
    }
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !kit->isOpen() || !kit->hasPermission(kPublishPermission)) return;
    if (flstNextUser.empty()) {
        raceScoreLabel()->setText("");
        raceScoreLabel()->setText(std::to_string(to));
    } else if (pfSprNextHigh->runningActionCount() == 0 && playType() == kOnePlayer &&
               flstNextUser.back().score < static_cast<std::int64_t>(to)) {
        play(kOvertakeSound);
        pfSprNextHigh->setRotation(0);  // each spin turns forwards from upright, the last one too
        pfSprNextHigh->runAction(kiln::act::sequence(
            {kiln::act::blink(kBlinkSeconds, kBlinkTimes), kiln::act::scaleTo(0.1, 0.5f),
             kiln::act::rotateTo(0.15, 90), kiln::act::rotateTo(0.15, 180),
             kiln::act::rotateTo(0.15, 270), kiln::act::rotateTo(0.15, 360),
             kiln::act::call([this] { updatePortraitCB(); }), kiln::act::scaleTo(0.4, 1.f)}));
    }
}

// --- the friend race ----------------------------------------------------------------------------

// An empty sprite holding the info box, which holds the portrait and the score text.
void GameLayer::buildNextHighPanel() {
    pfSprNextHigh = kiln::make<kiln::Sprite>();
    kiln::Sprite* box = kiln::Sprite::create(kInfoBoxPicture);
    box->setScale(0.7f * GameData::fScaleFactorW);
    box->setAnchorPoint({0, 0});
    box->setPosition(0, 0);
    pfSprNextHigh->addChild(box, 0, kInfoBoxTag);
    kiln::Sprite* portrait = kiln::Sprite::create(kDefaultProfilePicture);
    portrait->setAnchorPoint({0.5f, 1});
    const kiln::Size card = box->contentSize();
    portrait->setPosition(kPortraitAcross * card.width, card.height - kPortraitInset);
    box->addChild(portrait, 0, kPortraitTag);
    FacebookKit* kit = FacebookKit::get();
    const auto player = kit ? kit->currentUser() : std::nullopt;
    showProfilePicture(portrait, player ? player->id : "", portraitWidth());
    kiln::Label* score = kiln::Label::create("0", kRaceFont, kRaceScoreFontSize);
    score->setTextColor({255, 0, 0});
    score->setAnchorPoint({0.5f, 1});
    score->setPosition(card.width / 2, 0);
    box->addChild(score, 0, kRaceScoreTag);
    pfSprNextHigh->setVisible(false);
    _layer->addChild(pfSprNextHigh);
}

// The info box centres on the trophy's place, raised by the height of the score text hanging
// under it, so that the text stays clear of the board. The panel takes the box's size, anchored in
// its middle, so that it spins and shrinks about the box's centre.
void GameLayer::placeNextHighPanel() {
    const kiln::Node* box = pfSprNextHigh->childByTag(kInfoBoxTag);
    const kiln::Size size = box->boundingBox().size;
    const float text = raceScoreLabel()->boundingBox().size.height * box->scale();
    pfSprNextHigh->setContentSize(size);
    pfSprNextHigh->setAnchorPoint({0.5f, 0.5f});
    pfSprNextHigh->setPosition(ftrophyBtn->position() + kiln::Point(0, text));
}

kiln::Label* GameLayer::raceScoreLabel() {
    return static_cast<kiln::Label*>(
        pfSprNextHigh->childByTag(kInfoBoxTag)->childByTag(kRaceScoreTag));
}

kiln::Sprite* GameLayer::racePortrait() {
    return static_cast<kiln::Sprite*>(
        pfSprNextHigh->childByTag(kInfoBoxTag)->childByTag(kPortraitTag));
}

void GameLayer::showRacePanel(bool panel) {
    ftrophyBtn->setVisible(!panel);
    pfSprNextHigh->setVisible(panel);
}

// The friends to pass are those from the top down to the first one the player's network score
// beats; a friend with the same score is still one to pass. Without a cached player there is no
// score to compare, so every friend is one to pass. Friends the running score has passed already
// stay passed: a fetch that lands during a game does not bring them back.
void GameLayer::onFriendsFetched() {
    FacebookKit* kit = FacebookKit::get();
    flstNextUser.clear();
    if (kit) {
        const auto player = kit->currentUser();
        const auto running = static_cast<std::int64_t>(score());
        for (const FacebookProfile& f : kit->friends()) {
            if ((player && f.score < player->score) || f.score < running) break;
            flstNextUser.push_back(f);
        }
    }
    UpdateNextHightFBUser();
}

void GameLayer::updateNextFBUserScore() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !kit->isOpen() || !kit->hasPermission(kPublishPermission) ||
        playType() != kOnePlayer) {
        showRacePanel(false);
        return;
    }
    showRacePanel(true);
    UpdateNextHightFBUser();
}

std::optional<FacebookProfile> GameLayer::shownRaceProfile() {
    if (!flstNextUser.empty()) return flstNextUser.back();
    FacebookKit* kit = FacebookKit::get();
    return kit ? kit->currentUser() : std::nullopt;
}

void GameLayer::UpdateNextHightFBUser() {
    FacebookKit* kit = FacebookKit::get();
    if (!kit || !kit->isOpen() || !kit->hasPermission(kPublishPermission)) return;
    if (playType() != kOnePlayer) {
        showRacePanel(false);
        return;
    }
    const auto shown = shownRaceProfile();
    const std::string text =
        flstNextUser.empty() ? fhighestScoresLbl->text() : std::to_string(shown->score);
    const std::string id = shown ? shown->id : "";
    if (!showProfilePicture(racePortrait(), id, portraitWidth()) && !id.empty())
        kit->downloadPicture(id, kProfilePictureSize);
    raceScoreLabel()->setText("");
    raceScoreLabel()->setText(text);
}

void GameLayer::updateNextFBUserPortrait(const std::string& userId) {
    const auto shown = shownRaceProfile();
    if (shown && shown->id == userId) showProfilePicture(racePortrait(), userId, portraitWidth());
}

// A fetch during the spin may have dropped the friend passed already: only a passed one goes.
void GameLayer::updatePortraitCB() {
    if (!flstNextUser.empty() && flstNextUser.back().score < static_cast<std::int64_t>(score()))
        flstNextUser.pop_back();
    updateNextFBUserScore();
}

void GameLayer::animateScores(float) {
    if (static_cast<std::uint32_t>(frollingScore) < fcountUpTarget) ++frollingScore;
    fcurScoresLbl->setText(std::to_string(frollingScore));
}

// --- hard mode ----------------------------------------------------------------------------------

void GameLayer::moreBlocks(const model::Placed& placed) {
    for (int index : placed.move.bonus.cells) {
        kiln::Sprite* block = kiln::Sprite::create(kSquarePicture);
        block->setAnchorPoint({0, 0});
        block->setOpacity(0);
        block->setTag(index);
        _bgBtn[index]->addChild(block, 0, kBonusBlockName);
        block->runAction(kiln::act::sequence(
            {kiln::act::fadeIn(kBonusFadeIn),
             kiln::act::callWithNode([this](kiln::Node* n) { removeSprite(n); })}));
    }
    const kiln::Point score = fcurScoresLbl->position();
    showFlyingText(std::to_string(model::kBonusPoints), {0, 0, 255},
                   {score.x, score.y - 100 * GameData::fScaleFactorW}, score);
    updateScoresAfterChange(placed.scoreBeforeBonus, placed.score);
    play(kColumnsSound);
}

// Once the last block has landed, the game is tested for its end and saved, as after a move.
void GameLayer::removeSprite(kiln::Node* node) {
    landBonusBlock(node);
    if (bonusBlocksPending()) return;
    checkAfterChange();
    saveGame();
}

// The game lands a whole set at once, at the first block of the set.
void GameLayer::landBonusBlock(kiln::Node* block) {
    const int index = block->tag();
    block->removeFromParent();
    if (index < 0 || index >= rules::kCellCount) return;
    if (fbonusBlocksLanded++ % model::kBonusCells == 0) fsession->landBonus();
    showCell(index, rules::kOccupiedBit);
    refreshPreview();
}

void GameLayer::refreshPreview() {
    for (unsigned code : fgroupBoxeslist)
        if (GroupBoxSprite* piece = waitingPiece(code); piece && piece->heldReady())
            previewDrop(piece);
}

bool GameLayer::bonusBlocksPending() {
    return std::any_of(std::begin(_bgBtn), std::end(_bgBtn), [](const BlockBtn* cell) {
        return cell->childByName(kBonusBlockName) != nullptr;
    });
}

// Bonus blocks still fading in belong to the game they were won in.
void GameLayer::removeBonusBlocks(BlockBtn* cell) {
    while (kiln::Node* block = cell->childByName(kBonusBlockName)) block->removeFromParent();
}

// --- the record ---------------------------------------------------------------------------------

// The session's snapshot: its cells, tray and score in the settings record, its record beside it,
// both committed together at the store's next commit.
void GameLayer::saveGame() {
    if (!fsession) return;
    NonVolSettings& s = settings();
    const model::Snapshot snapshot = fsession->snapshot();
    fstoredRecord.save(snapshot.record);
    s.setCurrentScores(static_cast<std::int32_t>(snapshot.position.score));
    std::int32_t offers[3] = {kEmptySlot, kEmptySlot, kEmptySlot};
    for (unsigned code : snapshot.position.tray)
        offers[rules::slotOf(code)] = static_cast<std::int32_t>(code);
    for (int slot = 0; slot < 3; ++slot) s.setGroupBox(slot, offers[slot]);
    for (int i = 0; i < rules::kCellCount; ++i) s.setRestoreGroupID(i, snapshot.position.cells[i]);
    s.setGamePlayType(s.playType);
    // The record's flush commits the moves beside it; an unchanged record asks for one itself.
    if (s.isDirty())
        s.write();
    else
        kiln::Engine::get().store().flushSoon();
}

// The settings record's game, taken up by a session that replays the stored record when it
// leads there; a record that is missing, damaged or of another game leaves the game unverifiable
// and says nothing.
void GameLayer::resumeStoredGame() {
    NonVolSettings& s = settings();
    if (s.restoreGame != kGameStored) return;
    GameData::fgameRecorded = false;
    GameData::fhasBlinkForHighestScores = false;
    fhighestScoresLbl->setText(std::to_string(bestScore(s.playType)));
    // What the record holds, as the game takes it: a cell without a piece id is empty, an offer
    // that is not its slot's is left out.
    model::Position stored;
    for (int i = 0; i < rules::kCellCount; ++i)
        stored.cells[i] =
            s.restoreGroupID[i] < rules::kPieceCount ? s.restoreGroupID[i] : model::kEmptyCell;
    for (int slot = 0; slot < 3; ++slot)
        if (const auto code = static_cast<unsigned>(s.groupBox[slot]);
            model::isOffer(code) && rules::slotOf(code) == slot)
            stored.tray.push_back(code);
    stored.score = static_cast<std::uint32_t>(std::max(s.currentScores, 0));
    const std::optional<model::GameRecord> record = readStoredRecord();
    // The record's cells and tray are always ones a game can be in, and its score is capped.
    takeSession(*model::PlaySession::resume(mode(), stored, record, runSequence()));
    fendShown = false;
    fcurScoresLbl->setText(std::to_string(score()));
    frollingScore = static_cast<int>(score());
    fgroupBoxeslist.clear();
    for (int i = 0; i < rules::kCellCount; ++i) showCell(i, game()->cellCode(i));
    // A stored game always has something to play with, and ends at once when none of it fits.
    deliverGroupBoxes();
    saveGame();
}

}  // namespace quorvex
