// The bot: reads the board, picks a placement, and plays it as script commands through the runner,
// so that every touch takes the path a finger's would. One step is one move of the bot.
#include "host/automation/Autoplay.h"

// standard library
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// engine
#include "engine/app/Engine.h"
#include "engine/base/RefCounted.h"

// game
#include "app/HomeScene.h"
#include "core/BoardRules.h"
#include "core/Modes.h"
#include "data/NonVolSettings.h"
#include "screens/FacebookLayer.h"
#include "screens/GameData.h"
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/LanguageLayer.h"
#include "screens/LeaderboardScreen.h"
#include "screens/MainTurnLayer.h"
#include "screens/ResumeGameLayer.h"
#include "screens/board/GameLayer.h"

// host
#include "host/automation/Invariants.h"
#include "host/automation/NamedWidgets.h"
#include "host/automation/Script.h"
#include "host/automation/ScriptRunner.h"
#include "host/recording/GameRecorder.h"

namespace quorvex::desktop {

namespace {

constexpr int kHardModeBonus = 100;
constexpr int kStepsWithoutProgress = 5000;  // a bot that neither moves nor ends a game is stuck
constexpr double kChaosChance = 0.1;         // of a step being a chaos action

// "one player": the mode's name as a line of the bot's says it.
std::string modeName(int playType) {
    const std::optional<model::Mode> mode = model::modeOfPlayType(playType);
    if (!mode) return "unknown mode";
    std::string name = model::rulesOf(*mode).name;
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

bool winsBonusBlocks(int playType) {
    const std::optional<model::Mode> mode = model::modeOfPlayType(playType);
    return mode && model::rulesOf(*mode).bonusBlocks;
}

// The largest resident size since the process started or since the last resetPeakMemory(), in
// MB, or a negative number where the system does not say.
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

// A point as the script commands take it: "x y".
std::string coordinates(kiln::Point point) {
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

std::string oneDecimal(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

// Starts a new measure of the peak: Linux sets it back to the present resident size.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One game as the bot has played it: what its moves add up to.
struct GameTally {
    int playType = kOnePlayer;
    int moves = 0;
    int lines = 0;
    std::uint32_t score = 0;  // the squares, line points and bonuses of every move
};

struct Placement {
    int slot = -1, index = -1;
    int id = 0;
    int lines = 0;
    int value = -1;  // how much the heuristic likes it
};

// The heuristic: clear as many lines as possible, then sit snugly, touching the walls and the
// occupied cells with as many edges as possible.
int placementValue(const rules::Cells& cells, const std::vector<int>& fitList, int lines) {
    int contacts = 0;
    for (int index : fitList) {
        const int column = rules::columnOf(index), row = rules::rowOf(index);
        const int neighbours[4][2] = {
            {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
        for (const auto& [c, r] : neighbours) {
            const bool wall = c < 0 || c >= rules::kColumns || r < 0 || r >= rules::kRows;
            if (wall || rules::isOccupied(cells[c * rules::kRows + r])) ++contacts;
        }
    }
    return lines * 100 + contacts;
}

rules::Cells withPiece(rules::Cells cells, const std::vector<int>& fitList, int id) {
    for (int index : fitList) cells[index] = rules::kOccupiedBit + id;
    return cells;
}

class Bot {
  public:
    Bot(const AutoplaySettings& settings, const AutoplayHooks& hooks, std::ostream& out,
        std::ostream& err)
        : settings_(settings), hooks_(hooks), out_(out), err_(err), random_(settings.seed) {
        if (!settings.recordGames.empty()) recorder_.emplace(settings.recordGames, settings.seed);
    }

    int run();

  private:
    enum class Ran { Done, Ended, Failed };

    // --- driving the game -------------------------------------------------------------------
    bool launch();
    Ran act(const std::string& script);
    Ran press(const std::string& name);
    Ran step();
    Ran onMenu();
    Ran onResumeQuestion();
    Ran onSettingsScene();
    Ran onFriendsScreen();
    Ran onLeaderboards();
    Ran onGameOver();
    Ran onOptions();
    Ran onBoard();
    Ran chaosStep();
    Ran boardChaos();
    Ran pressAnyButton();
    Ran tapAnywhere();

    // --- what the bot sees -------------------------------------------------------------------
    std::optional<Placement> bestPlacement() const;
    std::optional<Placement> randomMisfit();
    static std::vector<int> waitingSlots();
    static bool gameEnded();
    static bool piecesReady();
    static kiln::Point slotPoint(int slot);
    static kiln::Point fingerOver(int index);
    kiln::Point randomPoint();

    // --- bookkeeping -------------------------------------------------------------------------
    // isNew: started within this step from the menu or a restart; else taken up as it stands.
    void beginGame(int playType, bool isNew);
    void finishGame();
    void leaveGame();  // the game under way is abandoned
    bool check();      // the invariants; false (and reported) when one is broken
    Ran broken(const std::string& what);
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(random_) < p; }
    int pick(int count) { return std::uniform_int_distribution<>(0, count - 1)(random_); }

    AutoplaySettings settings_;
    AutoplayHooks hooks_;
    std::ostream& out_;
    std::ostream& err_;
    std::mt19937 random_;
    std::unique_ptr<ScriptRunner> runner_;
    std::optional<GameRecorder> recorder_;
    bool recordFailed_ = false;

    std::optional<GameTally> game_;  // the game under way (also while it is left for the menu)
    bool bonusPending_ = false;      // hard mode's bonus blocks are still fading in
    int move_ = 0;                   // every step on the board, chaos or not: what reproduces
    int stepsWithoutProgress_ = 0;
    int finished_ = 0, abandoned_ = 0, relaunches_ = 0, chaosActions_ = 0;
    int friendsScreens_ = 0;          // times the friends screen was opened
    bool friendsScreenOpen_ = false;  // at the previous step
    int totalMoves_ = 0, totalLines_ = 0;
    std::uint64_t totalScore_ = 0;
    // The peak resident size in games 1-10, 11-100, 101-1000, ...: each span's own peak, so that
    // a leak shows as growth from span to span, while the rare screens, languages and dialogs
    // open at once that a long run meets late show as the same bound in every long span.
    struct SpanPeak {
        int first, last;
        double mb;
    };
    std::vector<SpanPeak> peaks_;
    void closeSpan();
};

// --- driving the game -------------------------------------------------------------------------

// A new process: the statics a launch finds are put back first, and the record is read again.
bool Bot::launch() {
    runner_.reset();
    HomeScene::fCurLayer = 0;
    *NonVolSettings::getInstance() = NonVolSettings{};
    if (!hooks_.launch()) return false;
    runner_ = std::make_unique<ScriptRunner>(
        ScriptRunner::Hooks{[this] {
                                if (recorder_) recorder_->beforeFrame();
                                hooks_.stepFrame();
                                if (recorder_) recorder_->afterFrame();
                            },
                            [](const std::string&) { return true; }, [] { return std::string(); }});
    // A resumed game is the one the bot was playing, or one left by an earlier run; a launch into
    // the menu has left the game behind (time play is never resumed).
    if (HomeScene::fCurLayer == 1 && !game_) {
        beginGame(NonVolSettings::getInstance()->playType, false);
        game_->score = GameData::fcurScore;
    } else if (HomeScene::fCurLayer == 1 && recorder_) {
        // The game goes on from its stored position, without what the killed process had not
        // stored (bonus blocks still fading in): its record starts again from there.
        recorder_->beginGame(NonVolSettings::getInstance()->playType, false);
    } else if (HomeScene::fCurLayer == 0 && game_) {
        leaveGame();
    }
    return true;
}

Bot::Ran Bot::act(const std::string& script) {
    std::istringstream in(script);
    std::string error;
    const auto commands = parseScript(in, error);
    if (!commands) return broken("the bot wrote a bad script (" + error + ")");
    switch (runner_->run(*commands, error)) {
        case ScriptRunner::Outcome::EngineEnded:
        case ScriptRunner::Outcome::Quit:
            return Ran::Ended;
        case ScriptRunner::Outcome::Failed:
        case ScriptRunner::Outcome::ScriptError:
            return broken(error);
        case ScriptRunner::Outcome::Finished:
            break;
    }
    return Ran::Done;
}

// A finger taps a button where it is shown; where it is not (a dialog on its way out, say), the bot
// waits and looks again at its next step.
Bot::Ran Bot::press(const std::string& name) {
    if (!topmostVisibleWidget(name)) return act("wait 0.1");
    return act("press " + name + "\nwait 0.5");
}

int Bot::run() {
    if (!launch()) {
        err_ << "autoplay: the game did not start\n";
        return 1;
    }
    while (finished_ < settings_.games) {
        if (++stepsWithoutProgress_ > kStepsWithoutProgress) {
            broken("no move and no game over in " + std::to_string(kStepsWithoutProgress) +
                   " steps");
            return 1;
        }
        const int screenBefore = HomeScene::fCurLayer;
        const Ran ran = step();
        if (ran == Ran::Failed || recordFailed_) return 1;
        // From the menu to the board: a new game, whether the bot meant it or a stray tap did, or
        // the unfinished game continued (still stored, as no new game is), which goes on from its
        // stored position as a launch resumes it.
        if (ran == Ran::Done && screenBefore == 0 && HomeScene::fCurLayer == 1) {
            const bool continued = NonVolSettings::getInstance()->restoreGame == kGameStored;
            beginGame(NonVolSettings::getInstance()->playType, !continued);
            if (continued) game_->score = GameData::fcurScore;
        }
        if (ran == Ran::Ended) {
            ++relaunches_;
            if (!launch()) {
                err_ << "autoplay: the game did not start again\n";
                return 1;
            }
        }
        if (!check()) return 1;
    }
    out_ << "total: " << finished_ << " games, " << totalMoves_ << " moves, score " << totalScore_
         << ", " << totalLines_ << " lines; " << abandoned_ << " abandoned, " << relaunches_
         << " relaunches, " << chaosActions_ << " chaos actions, " << friendsScreens_
         << " friends screens";
    if (peaks_.empty() || peaks_.back().last != finished_) closeSpan();
    out_ << "; peak memory";
    for (std::size_t i = 0; i < peaks_.size(); ++i)
        out_ << (i ? ", " : " ") << oneDecimal(peaks_[i].mb) << " MB in games " << peaks_[i].first
             << "-" << peaks_[i].last;
    out_ << "\n";
    return 0;
}

Bot::Ran Bot::step() {
    if (recorder_) recorder_->stepBegins();
    if (HomeScene::fCurLayer == 1 && game_ && (GameOverLayer::sharedSettingsLayer() || gameEnded()))
        finishGame();
    const bool friendsScreenOpen = FacebookLayer::sharedSettingsLayer() != nullptr;
    if (friendsScreenOpen && !friendsScreenOpen_) ++friendsScreens_;
    friendsScreenOpen_ = friendsScreenOpen;
    if (settings_.chaos && chance(kChaosChance)) return chaosStep();
    if (LeaderboardScreen::instance()) return onLeaderboards();
    if (HomeScene::fCurLayer == 2) return onSettingsScene();
    if (friendsScreenOpen) return onFriendsScreen();
    if (HomeScene::fCurLayer == 0 && ResumeGameLayer::sharedSettingsLayer())
        return onResumeQuestion();
    if (HomeScene::fCurLayer == 0) return onMenu();
    if (GameOverLayer::sharedSettingsLayer()) return onGameOver();
    if (GameOptionLayer::sharedSettingsLayer()) return onOptions();
    return onBoard();
}

// Brings a mode's card to the front of the carousel by tapping a side card, then taps the front.
Bot::Ran Bot::onMenu() {
    // Now and then the social network's buttons first: a login, or the friends screen once open.
    if (settings_.chaos && chance(0.25))
        return press(topmostVisibleWidget("Button_avatar") ? "Button_avatar" : "Button_connect");
    const int wanted = pick(static_cast<int>(model::kModes.size()));
    MainTurnLayer& menu = HomeScene::instance()->mainLayer();
    for (int turns = 0; menu.frontPlayType() != wanted && turns < MainTurnLayer::kItemCount;
         ++turns) {
        for (int i = 0; i < MainTurnLayer::kItemCount; ++i) {
            kiln::Sprite* item = menu.item(i);
            if (item->tag() != MainTurnLayer::kSlotTag + 1) continue;
            const kiln::Point at = item->parent()->convertToWorldSpace(item->position());
            if (Ran ran = act("tap " + coordinates(at) + "\nwait 0.5"); ran != Ran::Done)
                return ran;
            break;
        }
    }
    for (int i = 0; i < MainTurnLayer::kItemCount; ++i) {
        kiln::Sprite* item = menu.item(i);
        if (item->localZOrder() != 3) continue;
        const kiln::Point at = item->parent()->convertToWorldSpace(item->position());
        return act("tap " + coordinates(at) + "\nwait 0.4");  // the pieces slide in
    }
    return broken("the carousel has no card in front");
}

// The card of a mode with an unfinished game asks: the bot continues it or starts anew, by halves.
Bot::Ran Bot::onResumeQuestion() {
    if (Ran ran = act("wait 0.7"); ran != Ran::Done || !ResumeGameLayer::sharedSettingsLayer())
        return ran;
    return press(chance(0.5) ? "Button_continue" : "Button_newgame");
}

// The language dialog closes by its veil; the scene goes home by its button.
Bot::Ran Bot::onSettingsScene() {
    if (LanguageLayer::sharedSettingsLayer()) return act("wait 0.7\ntap 10 10\nwait 0.5");
    if (Ran ran = act("wait 0.3"); ran != Ran::Done) return ran;
    return press("Button_home");
}

// The screen slides in over the menu; a look down its table, and back.
Bot::Ran Bot::onFriendsScreen() {
    if (Ran ran = act("wait 0.7"); ran != Ran::Done) return ran;
    const FacebookLayer* screen = FacebookLayer::sharedSettingsLayer();
    if (!screen) return Ran::Done;  // sent away meanwhile
    if (const kiln::TableView* table = screen->table(); table && chance(0.5)) {
        const kiln::Size size = table->contentSize();
        const kiln::Point top = table->convertToWorldSpace({size.width / 2, size.height * 0.8f});
        const kiln::Point bottom = table->convertToWorldSpace({size.width / 2, size.height * 0.2f});
        if (Ran ran = act("drag " + coordinates(bottom) + " " + coordinates(top) + "\nwait 0.5");
            ran != Ran::Done)
            return ran;
    }
    return press("Button_back");
}

// The leaderboards a stray press opened: a look at another tab now and then, and close.
Bot::Ran Bot::onLeaderboards() {
    if (Ran ran = act("wait 0.4"); ran != Ran::Done || !LeaderboardScreen::instance()) return ran;
    if (chance(0.5)) {
        const auto& tabs = boardTabs();
        if (Ran ran = press(
                tabs[static_cast<std::size_t>(pick(static_cast<int>(tabs.size())))].widgetName);
            ran != Ran::Done)
            return ran;
    }
    return press("Button_board_close");
}

Bot::Ran Bot::onGameOver() {
    // The dialog pops in; one that a tap on its veil sent away is gone by then.
    if (Ran ran = act("wait 0.7"); ran != Ran::Done || !GameOverLayer::sharedSettingsLayer())
        return ran;
    const int playType = NonVolSettings::getInstance()->playType;
    if (chance(0.5)) return press("Button_home");
    if (!topmostVisibleWidget("Button_restart")) return act("wait 0.1");
    if (Ran ran = press("Button_restart"); ran != Ran::Done) return ran;
    beginGame(playType, true);
    return act("wait 0.4");
}

// A tap on the veil, away from the panel, resumes.
Bot::Ran Bot::onOptions() {
    if (Ran ran = act("wait 0.7"); ran != Ran::Done) return ran;
    // Bonus blocks land without a game-over test: a blocked board with no dialog is left for home.
    if (!game_ && !bestPlacement() && !waitingSlots().empty()) return press("Button_home");
    return act("tap 10 10\nwait 0.4");
}

Bot::Ran Bot::onBoard() {
    if (gameEnded()) return press("Button_pause");  // bring its dialog back
    if (!game_) beginGame(NonVolSettings::getInstance()->playType, false);
    if (bonusPending_) {
        bonusPending_ = false;
        return act("wait 2.1");  // the bonus blocks land
    }
    if (!piecesReady() || waitingSlots().empty()) return act("wait 0.1");
    const std::optional<Placement> best = bestPlacement();
    if (!best) {  // blocked without a game over (see onOptions)
        leaveGame();
        return press("Button_pause");  // the options dialog that opens leads home
    }
    ++move_;
    // Held through the move, so that it can say whether it was placed even after it left the tray.
    const kiln::Retained<GroupBoxSprite> piece(GameLayer::fpgroupbox[best->slot]);
    if (Ran ran = act("place " + std::to_string(best->slot) + " " +
                      std::to_string(rules::columnOf(best->index)) + " " +
                      std::to_string(rules::rowOf(best->index)));
        ran != Ran::Done)
        return ran;
    const bool placed = piece->fplaced;
    if (!placed) {
        if (GameLayer::fgameover() || GameOverLayer::sharedSettingsLayer())
            return Ran::Done;  // the clock ran out while the finger was down
        return broken("the piece " + std::to_string(best->id) + " in slot " +
                      std::to_string(best->slot) + " fits at cell " + std::to_string(best->index) +
                      " but was sent back");
    }
    stepsWithoutProgress_ = 0;
    if (recorder_)
        recorder_->placed(best->slot, rules::columnOf(best->index), rules::rowOf(best->index));
    game_->moves++;
    game_->lines += best->lines;
    game_->score +=
        static_cast<std::uint32_t>(rules::squareCount(best->id)) + rules::linePoints(best->lines);
    if (winsBonusBlocks(game_->playType) && GameLayer::filledCount() <= 10) {
        game_->score += kHardModeBonus;
        bonusPending_ = true;
    }
    return Ran::Done;
}

// --- chaos ------------------------------------------------------------------------------------

Bot::Ran Bot::chaosStep() {
    ++chaosActions_;
    switch (pick(12)) {
        case 0:
            return act("key back");  // on the menu this ends the game: a relaunch follows
        case 1:
            return Ran::Ended;  // the process dies here, unsaved changes and all
        case 2:
            return act("background\nwait 0.5\nforeground");
        case 3:
        case 4:
            return tapAnywhere();
        case 5:
        case 6:
            return pressAnyButton();
        default:
            break;
    }
    if (HomeScene::fCurLayer != 1) {  // a swipe of the carousel or of the settings' pages
        const kiln::Point from = randomPoint(), to = randomPoint();
        return act("drag " + coordinates(from) + " " + coordinates(to) + "\nwait 0.5");
    }
    if (GameOptionLayer::sharedSettingsLayer()) {
        static const char* const toggles[] = {"Button_bright", "Button_dark", "Button_voice_on",
                                              "Button_voice_off", "Button_home"};
        const std::string name = toggles[pick(std::size(toggles))];
        // The dialog pops in first; one that was shrinking away is gone by then.
        if (Ran ran = act("wait 0.7"); ran != Ran::Done || !topmostVisibleWidget(name)) return ran;
        if (name == "Button_home") ++abandoned_;
        return press(name);
    }
    if (HomeScene::fCurLayer == 1 && !GameOverLayer::sharedSettingsLayer()) return boardChaos();
    return tapAnywhere();
}

// Touches on the tray that must move nothing: misses, misfits, early releases, cancels, a pause.
Bot::Ran Bot::boardChaos() {
    const std::vector<int> slots = waitingSlots();
    if (slots.empty() || !piecesReady()) return press("Button_pause");
    ++move_;
    const int slot = slots[static_cast<std::size_t>(pick(static_cast<int>(slots.size())))];
    const kiln::Point from = slotPoint(slot);
    const std::string down = coordinates(from);
    switch (pick(4)) {
        case 0: {
            // Let go below the screen's edge: the piece, drawn above the finger, misses the board.
            const kiln::Point to = randomPoint();
            return act("drag " + down + " " + std::to_string(to.x) + " " +
                       std::to_string(-GameData::fdynBoxWidth * 4));
        }
        case 1: {
            const std::optional<Placement> misfit = randomMisfit();
            if (!misfit) return act("wait 0.1");
            return act("place " + std::to_string(misfit->slot) + " " +
                       std::to_string(rules::columnOf(misfit->index)) + " " +
                       std::to_string(rules::rowOf(misfit->index)));
        }
        case 2: {
            const std::optional<Placement> best = bestPlacement();
            const kiln::Point to = best ? fingerOver(best->index) : randomPoint();
            return act("down " + down + "\nwait 0.1\nup " + coordinates(to));
        }
        default: {
            const std::optional<Placement> best = bestPlacement();
            const kiln::Point to = best ? fingerOver(best->index) : randomPoint();
            const std::string over = coordinates(to);
            return act("down " + down + "\nwait 0.3\nmove " + over + "\ncancel " + over);
        }
    }
}

Bot::Ran Bot::pressAnyButton() {
    std::vector<NamedWidget> buttons;
    for (const NamedWidget& w : namedWidgets())
        if (w.visible && w.enabled && w.widget->name().rfind("Button_", 0) == 0)
            buttons.push_back(w);
    if (buttons.empty()) return act("wait 0.1");
    const NamedWidget& chosen =
        buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))];
    const bool leavesGame = chosen.widget->name() == "Button_home" && HomeScene::fCurLayer == 1 &&
                            GameOptionLayer::sharedSettingsLayer();
    if (leavesGame) ++abandoned_;
    const int playType = NonVolSettings::getInstance()->playType;
    const bool restarts = chosen.widget->name() == "Button_restart";
    if (Ran ran = act("tap " + coordinates(chosen.centre) + "\nwait 0.4"); ran != Ran::Done)
        return ran;
    if (restarts && HomeScene::fCurLayer == 1 && !GameOverLayer::sharedSettingsLayer())
        beginGame(playType, true);
    return Ran::Done;
}

Bot::Ran Bot::tapAnywhere() {
    const kiln::Point at = randomPoint();
    return act("tap " + coordinates(at) + "\nwait 0.2");
}

// --- what the bot sees ------------------------------------------------------------------------

std::vector<int> Bot::waitingSlots() {
    std::vector<int> slots;
    for (unsigned code : GameLayer::fgroupBoxeslist)
        if (const int slot = rules::slotOf(code); slot >= 0) slots.push_back(slot);
    return slots;
}

// The waiting pieces are frozen: the game has ended, even where its dialog was sent away.
bool Bot::gameEnded() {
    for (int slot : waitingSlots())
        if (const GroupBoxSprite* piece = GameLayer::fpgroupbox[slot];
            piece && piece->fmoveDisabled)
            return true;
    return GameLayer::fgameover();
}

bool Bot::piecesReady() {
    for (int slot : waitingSlots()) {
        const GroupBoxSprite* piece = GameLayer::fpgroupbox[slot];
        if (!piece || !piece->freadyToDrop || piece->fmoveDisabled) return false;
    }
    return true;
}

std::optional<Placement> Bot::bestPlacement() const {
    const rules::Cells cells = GameLayer::cells();
    std::optional<Placement> best;
    for (unsigned code : GameLayer::fgroupBoxeslist) {
        const int id = static_cast<int>(code & 0xFF);
        for (int index = 0; index < rules::kCellCount; ++index) {
            std::vector<int> fitList;
            if (rules::isOccupied(cells[index]) || !rules::fits(cells, id, index, &fitList))
                continue;
            const int lines = rules::fullLines(withPiece(cells, fitList, id)).count();
            const int value = placementValue(cells, fitList, lines);
            if (!best || value > best->value)
                best = Placement{rules::slotOf(code), index, id, lines, value};
        }
    }
    return best;
}

// A waiting piece and a cell it does not fit on, chosen at random.
std::optional<Placement> Bot::randomMisfit() {
    const rules::Cells cells = GameLayer::cells();
    const auto& waiting = GameLayer::fgroupBoxeslist;
    if (waiting.empty()) return std::nullopt;
    const unsigned code = waiting[static_cast<std::size_t>(pick(static_cast<int>(waiting.size())))];
    const int id = static_cast<int>(code & 0xFF);
    std::vector<int> misfits;
    for (int index = 0; index < rules::kCellCount; ++index)
        if (rules::isOccupied(cells[index]) || !rules::fits(cells, id, index, nullptr))
            misfits.push_back(index);
    if (misfits.empty()) return std::nullopt;
    return Placement{rules::slotOf(code),
                     misfits[static_cast<std::size_t>(pick(static_cast<int>(misfits.size())))], id};
}

kiln::Point Bot::slotPoint(int slot) {
    return GameLayer::_layer->convertToWorldSpace(GameLayer::fslotPoint[slot]);
}

// Where a finger lets go so that the dragged piece, drawn fjumpY above it, aims at the cell.
kiln::Point Bot::fingerOver(int index) {
    const BlockBtn* cell = GameLayer::_bgBtn[index];
    const kiln::Size size = cell->contentSize();
    return cell->convertToWorldSpace({size.width / 2, size.height / 2}) -
           kiln::Point(0, GameData::fjumpY);
}

kiln::Point Bot::randomPoint() {
    const kiln::View& view = kiln::Engine::get().view();
    const kiln::Size screen = view.designResolution() ? *view.designResolution() : view.frameSize();
    return {std::uniform_real_distribution<float>(0, screen.width)(random_),
            std::uniform_real_distribution<float>(0, screen.height)(random_)};
}

// --- bookkeeping ------------------------------------------------------------------------------

void Bot::beginGame(int playType, bool isNew) {
    game_ = GameTally{playType};
    bonusPending_ = false;
    if (recorder_) recorder_->beginGame(playType, isNew);
}

void Bot::leaveGame() {
    ++abandoned_;
    game_.reset();
    if (recorder_) recorder_->dropGame();
}

void Bot::finishGame() {
    const GameTally& g = *game_;
    ++finished_;
    stepsWithoutProgress_ = 0;
    totalMoves_ += g.moves;
    totalLines_ += g.lines;
    totalScore_ += g.score;
    out_ << "game " << finished_ << ": " << modeName(g.playType) << ", " << g.moves
         << " moves, score " << g.score << ", " << g.lines << " lines"
         << std::endl;  // long runs show their progress
    if (finished_ == (peaks_.empty() ? 10 : peaks_.back().last * 10)) closeSpan();
    if (std::string problem; recorder_ && !recorder_->finishGame(finished_, g.score, problem)) {
        err_ << "autoplay: " << problem << "\n";
        recordFailed_ = true;
    }
    game_.reset();
    if (hooks_.forgetRecords) hooks_.forgetRecords();
}

void Bot::closeSpan() {
    peaks_.push_back({peaks_.empty() ? 1 : peaks_.back().last + 1, finished_, peakMemoryMb()});
    resetPeakMemory();
}

bool Bot::check() {
    if (!GameLayer::_layer) return true;
    std::optional<std::uint32_t> score;
    if (HomeScene::fCurLayer == 1 && game_) score = game_->score;
    std::optional<std::string> what = checkGame(score);
    if (!what) return true;
    broken(*what);
    return false;
}

Bot::Ran Bot::broken(const std::string& what) {
    std::string dialogs;
    for (const WidgetOwner& dialog : liveDialogs()) dialogs += std::string(" ") + dialog.name;
    err_ << "autoplay: invariant broken at move " << move_ << " (game " << finished_ + 1
         << ", screen " << HomeScene::fCurLayer
         << ", dialogs:" << (dialogs.empty() ? " none" : dialogs) << "): " << what << "\n"
         << "autoplay: reproduce with --headless --autoplay " << settings_.games << " --seed "
         << settings_.seed << (settings_.chaos ? " --chaos" : "")
         << (settings_.socialNetwork.empty() ? "" : " --social " + settings_.socialNetwork)
         << ", on the data folder as it was when this run began\n";
    return Ran::Failed;
}

}  // namespace

int runAutoplay(const AutoplaySettings& settings, const AutoplayHooks& hooks, std::ostream& out,
                std::ostream& err) {
    return Bot(settings, hooks, out, err).run();
}

}  // namespace quorvex::desktop
