// Games played in the real window, as a player plays them, and their bests checked on a real
// online service. Each test starts its own quorvex-server on a free port of 127.0.0.1 (SQLite in
// the test's folder) and its own Xvfb, runs the game binary in a window there (its own frame
// loop, no script), and plays it with XTest pointer events: taps on the carousel's cards and the
// dialogs' buttons, drags from the tray onto the cells. Where things are comes from headless dumps
// at the window's frame size; which moves to play comes from the game model dealing from the same
// seed: the seed of the game the service dealt, read from the record the game stores. The service
// checks the games' times against its clock (it is started without --trust-game-times). After
// every move the window's pixels must show the model's board (and, where the deal is in doubt,
// the stored record its tray), so a deal that differs fails at once, saying where.
//
// Most cases fill the board without clearing a line, so that their games end soon, blocked. Two
// play on the game's own clock: time play greedy for lines until its countdown, which the seconds
// won extend and a pause holds, runs out; hard mode along a search through its deal to the bonus,
// whose blocks land 2 s later. Their kept games' moves must carry the times of that clock.

// standard library
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>
#include <sqlite3.h>

// game
#include "core/BitBoard.h"
#include "core/BoardGame.h"
#include "core/BoardRules.h"
#include "core/GameRecord.h"
#include "core/GameRecordFile.h"
#include "data/NonVolSettings.h"
#include "data/StoredGameRecord.h"

// tests
#include "../engine/XDisplay.h"
#include "../server/HttpClient.h"
#include "../server/ServerProcess.h"
#include "ChildProcess.h"
#include "ScenarioFixture.h"
#include "XSession.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using model::BoardGame;
using model::Mode;

constexpr int kFrameWidth = 540, kFrameHeight = 960;
constexpr auto kWindowTimeout = 30s;   // the window's first frame, on a busy machine
constexpr auto kScreenTimeout = 10s;   // a screen or a move showing in the window
constexpr auto kReportTimeout = 30s;   // a game's end reaching the service
constexpr auto kBestAfterCount = 5s;   // its best, after its games-played count
constexpr auto kCarouselTurn = 700ms;  // the carousel's turn to a side card
constexpr auto kDialogFade = 700ms;    // a dialog's fade in
constexpr auto kPickUp = 300ms;        // a pressed piece lifts before it follows the pointer
constexpr auto kDelivery = 600ms;      // new pieces slide into the tray
constexpr int kSteadyGrabs = 8;        // grabs 50 ms apart that show a screen settled
// A move's time on the game's clock against the test's: a frame loop's latency, the tap's way to
// the board, and the countdown's whole seconds.
constexpr std::chrono::milliseconds kClockSlack = 2s;
constexpr std::uint32_t kSeed = 2024;
// Time play's whole game: a move at most every so often (fewer moves to plan through the clock's
// two minutes and more), the pause dialog held open a while after a few moves, longer than the
// last move keeps from the clock's end, so that a record timed otherwise than by the countdown
// has moves after it.
constexpr auto kTimePlayPace = 2500ms;
constexpr int kMovesBeforePause = 5;
constexpr auto kPauseHeld = 6s;
constexpr auto kLastMoveBeforeEnd = 3s;
// Hard mode's bonus: how far the search looks into a deal, and how many deals it is tried on.
constexpr int kBonusSearchMoves = 36;
constexpr int kDealsTried = 4;

struct Point {
    double x = 0, y = 0;
};

Point pointOf(const json_t* pair) {
    return {json_number_value(json_array_get(pair, 0)), json_number_value(json_array_get(pair, 1))};
}

// --- where things are -----------------------------------------------------------------------

// What the window shows where, in design units, read from headless dumps at the window's size.
struct Layout {
    Point frontCard, rightCard, leftCard, rateButton;  // the menu
    Point pauseButton, homeButton;                     // the board and its pause dialog
    Point continueButton, newGameButton;               // the question of a stored game
    std::array<Point, 3> slots;
    std::array<Point, bits::kCellCount> cells;
    double jumpY = 0;  // a dragged piece is drawn this far above the pointer
    // The view: design units to window pixels.
    double scale = 1, left = 0, top = 0, designHeight = 0;

    std::pair<int, int> pixelOf(Point p) const {
        return {static_cast<int>(left + p.x * scale + 0.5),
                static_cast<int>(top + (designHeight - p.y) * scale + 0.5)};
    }
    // The card that brings a mode to the front from the one-player card a launch shows.
    std::optional<Point> turnTowards(Mode mode) const {
        if (mode == Mode::HardMode) return rightCard;
        if (mode == Mode::TimePlay) return leftCard;
        return std::nullopt;
    }
};

// --- the model's game -----------------------------------------------------------------------

// A seed's sequence from some point on, counting what it gives.
class CountedSource {
  public:
    CountedSource(std::uint32_t seed, std::uint64_t skip)
        : generator_(model::recordGenerator(seed, skip)), drawn_(skip) {}
    std::uint32_t operator()() {
        ++drawn_;
        return static_cast<std::uint32_t>(generator_());
    }
    std::uint64_t drawn() const { return drawn_; }

  private:
    std::mt19937 generator_;
    std::uint64_t drawn_;
};

// A deal the window may be playing: where its numbers come from, and the game they give.
struct Deal {
    std::string name;
    std::unique_ptr<CountedSource> source;
    std::optional<BoardGame> game;
};

// The game as the model plays it, from every deal the window may be playing until the window's
// stored tray tells them apart.
class ModelGame {
  public:
    struct Start {
        std::string name;
        std::uint32_t seed;
        std::uint64_t skip;
    };

    // A new game dealt from seed's sequence, skip numbers passed over.
    static ModelGame fresh(Mode mode, std::uint32_t seed, std::uint64_t skip = 0) {
        ModelGame model;
        Deal deal{"the sequence of seed " + std::to_string(seed) + " after " +
                      std::to_string(skip) + " numbers",
                  std::make_unique<CountedSource>(seed, skip), std::nullopt};
        deal.game.emplace(mode, [source = deal.source.get()] { return (*source)(); });
        model.deals_.push_back(std::move(deal));
        return model;
    }
    static ModelGame resumed(Mode mode, const model::Position& position,
                             const std::vector<Start>& starts) {
        ModelGame model;
        for (const Start& start : starts) {
            Deal deal{start.name, std::make_unique<CountedSource>(start.seed, start.skip),
                      std::nullopt};
            deal.game = BoardGame::resume(
                mode, [source = deal.source.get()] { return (*source)(); }, position);
            if (deal.game) model.deals_.push_back(std::move(deal));
        }
        return model;
    }

    bool valid() const { return !deals_.empty(); }
    const BoardGame& game() const { return *deals_.front().game; }
    std::uint64_t drawn() const { return deals_.front().source->drawn(); }
    bool decided() const { return deals_.size() == 1; }

    // The move in every deal, at atMs or the game's time if that is later; what became of it in
    // the first (every deal's tray empties, and so delivers, at the same moves).
    model::Placement place(int slot, int index, std::int64_t atMs) {
        model::Placement first;
        for (Deal& deal : deals_) {
            const model::Placement placed =
                deal.game->place(slot, index, std::max(atMs, deal.game->timeMs()));
            if (&deal == &deals_.front()) first = placed;
        }
        return first;
    }
    // The bonus blocks still due land, as the window lands them when their animation ends.
    void landBonuses() {
        for (Deal& deal : deals_)
            while (const std::optional<std::int64_t> landing = deal.game->nextLandingMs())
                deal.game->advance(*landing);
    }
    // The game as it stands once nothing more is played: time play's clock run out.
    void settle() {
        for (Deal& deal : deals_) deal.game->settle();
    }
    // Keeps the deals whose tray is the one the window shows; "" or what differs.
    std::string keepDealsWithTray(std::vector<unsigned> shown) {
        std::sort(shown.begin(), shown.end());
        std::string expected;
        std::erase_if(deals_, [&](const Deal& deal) {
            std::vector<unsigned> tray(deal.game->tray().begin(), deal.game->tray().end());
            std::sort(tray.begin(), tray.end());
            expected += "\n  " + deal.name + " deals " + codes(tray);
            return tray != shown;
        });
        if (!deals_.empty()) return "";
        return "the window dealt " + codes(shown) + ", no deal the model knows:" + expected;
    }

    static std::string codes(const std::vector<unsigned>& tray) {
        std::string text = "[";
        for (unsigned code : tray) text += (text.size() > 1 ? ", " : "") + std::to_string(code);
        return text + "]";
    }

  private:
    std::vector<Deal> deals_;
};

struct Move {
    int slot = 0, index = 0;
};

// Every move the game's tray allows: a waiting piece and a cell it fits on.
template <class Visit>
void forEachMove(const BoardGame& game, Visit visit) {
    for (unsigned code : game.tray()) {
        const int id = static_cast<int>(code & 0xFF), slot = rules::slotOf(code);
        for (int index = 0; index < bits::kCellCount; ++index)
            if (bits::fitsAt(game.occupied(), id, index)) visit(Move{slot, index});
    }
}

// A move that clears no line, so that the board fills and the game ends soon; a line-clearing
// move only when nothing else fits. None when nothing fits.
std::optional<Move> fillingMove(const BoardGame& game) {
    std::optional<Move> filling, clearing;
    forEachMove(game, [&](const Move& move) {
        if (filling) return;
        BoardGame trial = game;
        if (trial.drop(move.slot, move.index, game.timeMs()).lineCount == 0)
            filling = move;
        else if (!clearing)
            clearing = move;
    });
    return filling ? filling : clearing;
}

// How ragged a board is: the sides between an empty and an occupied cell. A compact board with
// few holes has few, and takes the next pieces.
int raggedness(bits::Board occupied) {
    int sides = 0;
    for (int i = 0; i < bits::kCellCount; ++i) {
        const bool full = (occupied & bits::cell(i)) != 0;
        if (rules::columnOf(i) + 1 < rules::kColumns &&
            full != ((occupied & bits::cell(i + rules::kRows)) != 0))
            ++sides;
        if (rules::rowOf(i) + 1 < rules::kRows && full != ((occupied & bits::cell(i + 1)) != 0))
            ++sides;
    }
    return sides;
}

// Whether every piece still waiting after a drop fits somewhere.
bool othersFit(const BoardGame& after) {
    return std::all_of(after.tray().begin(), after.tray().end(), [&](unsigned code) {
        return bits::fitsSomewhere(after.occupied(), static_cast<int>(code & 0xFF));
    });
}

// The greedy player's move: one that leaves the other waiting pieces a place, then the most line
// points, then the least ragged board, then the most squares placed. None when nothing fits.
std::optional<Move> clearingMove(const BoardGame& game) {
    std::optional<Move> best;
    std::tuple<bool, unsigned, int, unsigned> bestRank{};
    forEachMove(game, [&](const Move& move) {
        BoardGame trial = game;
        const model::Placement drop = trial.drop(move.slot, move.index, game.timeMs());
        const std::tuple<bool, unsigned, int, unsigned> rank{
            othersFit(trial), drop.linePoints, -raggedness(trial.occupied()), drop.squarePoints};
        if (!best || rank > bestRank) best = move, bestRank = rank;
    });
    return best;
}

// How far a board is from few occupied cells by clearing lines: its occupied cells, and in each
// row and column the cells it lacks to be full or empty, whichever is fewer. Smaller is nearer.
int distanceFromFewCells(bits::Board occupied) {
    int distance = bits::count(occupied);
    for (int line = 0; line < rules::kRows; ++line) {
        int inColumn = 0, inRow = 0;
        for (int k = 0; k < rules::kRows; ++k) {
            inColumn += (occupied & bits::cell(line * rules::kRows + k)) != 0;
            inRow += (occupied & bits::cell(k * rules::kRows + line)) != 0;
        }
        distance += std::min(inColumn, 10 - inColumn) + std::min(inRow, 10 - inRow);
    }
    return distance;
}

// The cells a drop leaves occupied, its full lines cleared.
bits::Board afterDrop(bits::Board occupied, unsigned offer, int index) {
    const bits::Board placed = occupied | bits::pieceAt(static_cast<int>(offer & 0xFF), index);
    return placed & ~bits::fullLines(placed).cells;
}

// The moves of a new hard-mode game, dealt from seed with skip numbers passed over, up to the
// one that wins the bonus: a beam search through the deal toward few occupied cells. None when
// the search finds no bonus within maxMoves.
std::optional<std::vector<Move>> movesToBonus(std::uint32_t seed, std::uint64_t skip,
                                              int maxMoves) {
    constexpr std::size_t kBeamWidth = 200;
    struct Branch {
        BoardGame game;
        std::vector<Move> moves;
    };
    struct Step {
        std::pair<int, int> rank;  // distance from few cells, raggedness: smaller is nearer
        std::size_t from;
        Move move;
    };
    // The game owns its numbers, so that every branch of the search deals on by itself.
    std::vector<Branch> beam;
    beam.push_back({BoardGame(Mode::HardMode,
                              [generator = model::recordGenerator(seed, skip)]() mutable {
                                  return static_cast<std::uint32_t>(generator());
                              }),
                    {}});
    for (int depth = 0; depth < maxMoves && !beam.empty(); ++depth) {
        // Every move ranked by the board it leaves; only the best are played out.
        std::vector<Step> steps;
        for (std::size_t from = 0; from < beam.size(); ++from) {
            const BoardGame& game = beam[from].game;
            for (unsigned offer : game.tray())
                for (int index = 0; index < bits::kCellCount; ++index) {
                    if (!bits::fitsAt(game.occupied(), static_cast<int>(offer & 0xFF), index))
                        continue;
                    const bits::Board after = afterDrop(game.occupied(), offer, index);
                    steps.push_back({{distanceFromFewCells(after), raggedness(after)},
                                     from,
                                     {rules::slotOf(offer), index}});
                }
        }
        std::sort(steps.begin(), steps.end(),
                  [](const Step& a, const Step& b) { return a.rank < b.rank; });
        std::vector<Branch> next;
        for (const Step& step : steps) {
            if (next.size() == kBeamWidth) break;
            Branch branch = beam[step.from];
            const model::Placement placed = branch.game.place(step.move.slot, step.move.index, 0);
            branch.moves.push_back(step.move);
            if (placed.bonusWon) return branch.moves;
            // One branch per position: the same position reached twice is searched once.
            if (branch.game.over() ||
                std::any_of(next.begin(), next.end(), [&](const Branch& kept) {
                    return kept.game.position() == branch.game.position();
                }))
                continue;
            next.push_back(std::move(branch));
        }
        beam = std::move(next);
    }
    return std::nullopt;
}

// A game's running time as its own clock should have it, on the test's clock: from the tap that
// began the game, less the time the clock was held (time play's pause dialog).
struct PlayClock {
    Clock::time_point begun = Clock::now();
    Clock::duration held{};
    std::int64_t ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun - held)
            .count();
    }
};

// --- the stored record ----------------------------------------------------------------------

model::Position positionOf(const NonVolRecord& record) {
    model::Position position;
    for (int i = 0; i < bits::kCellCount; ++i) position.cells[i] = record.restoreGroupID[i];
    for (std::int32_t offer : record.groupBox)
        if (offer != kEmptySlot) position.tray.push_back(static_cast<unsigned>(offer));
    position.score = static_cast<std::uint32_t>(record.currentScores);
    return position;
}

// --- the window ------------------------------------------------------------------------------

// The bright theme's empty cell: a light grey.
bool looksEmpty(const Rgb& c) {
    const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    return low > 200 && high - low < 30;
}

class WindowHand {
  public:
    WindowHand(XSession& x, const Layout& layout) : x_(x), layout_(layout) {}

    void tap(Point at) {
        moveTo(at);
        std::this_thread::sleep_for(50ms);
        x_.button(true);
        std::this_thread::sleep_for(50ms);
        x_.button(false);
    }
    // Picks up the piece of a slot and lets it go with its reference square on a cell.
    void place(const Move& move) {
        const Point from = layout_.slots[static_cast<std::size_t>(move.slot)];
        const Point cell = layout_.cells[static_cast<std::size_t>(move.index)];
        const Point to{cell.x, cell.y - layout_.jumpY};
        moveTo(from);
        std::this_thread::sleep_for(30ms);
        x_.button(true);
        std::this_thread::sleep_for(kPickUp);
        for (int step = 1; step <= 10; ++step) {
            const double k = step / 10.0;
            moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(50ms);
        x_.button(false);
    }

    // Waits until the window's cells show the model's board; "" or the cells that differ.
    std::string awaitBoard(const BoardGame& game, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        std::string differs;
        do {
            differs.clear();
            const WindowPixels pixels = x_.grab();
            if (!pixels.valid()) return "the window is gone";
            for (int i = 0; i < bits::kCellCount; ++i) {
                const auto [px, py] = layout_.pixelOf(layout_.cells[static_cast<std::size_t>(i)]);
                const Rgb shown = pixels.at(px, py);
                const bool empty = game.cellCode(i) == model::kEmptyCell;
                if (looksEmpty(shown) == empty) continue;
                differs += "\n  column " + std::to_string(rules::columnOf(i)) + " row " +
                           std::to_string(rules::rowOf(i)) + ": the model has it " +
                           (empty ? "empty" : "occupied") + ", the window shows rgb(" +
                           std::to_string(shown.r) + ", " + std::to_string(shown.g) + ", " +
                           std::to_string(shown.b) + ")";
            }
            if (differs.empty()) return "";
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < end);
        return "the window does not show the model's board:" + differs;
    }

  private:
    void moveTo(Point p) {
        const auto [px, py] = layout_.pixelOf(p);
        x_.moveTo(px, py);
    }

    XSession& x_;
    const Layout& layout_;
};

// --- the test --------------------------------------------------------------------------------

class WindowVerifyTest : public ScenarioTest {
  protected:
    void SetUp() override {
        if (!kiln::testing::Xvfb::installed())
            GTEST_SKIP() << "no " << kiln::testing::Xvfb::kBinary << " for the window";
        // Room for the window whole, wherever the display places it.
        display_ = xvfb_.start("1200x1100x24");
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        x_ = std::make_unique<XSession>(display_);
        ASSERT_TRUE(x_->connected()) << "no XTest on " << display_;
        server_ =
            std::make_unique<server::testing::ServerProcess>((dir / "service.sqlite").string());
        url_ = "http://127.0.0.1:" + std::to_string(server_->port());
        readLayout();
        hand_ = std::make_unique<WindowHand>(*x_, layout_);
    }
    void TearDown() override {
        game_.reset();
        hand_.reset();
        x_.reset();  // before its display goes
        server_.reset();
        xvfb_.stop();
    }

    // The game in a window on the test's display, over a data folder of the test's.
    void launch(const fs::path& data) {
        game_.reset();
        x_->forgetWindow();
        game_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                QX_BINARY, "--online", url_, "--data", data.string(), "--seed",
                std::to_string(kSeed), "--frame",
                std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight), "--lang",
                "en_US"},
            std::vector<std::string>{"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"},
            dir / "game-stderr.txt");
        ASSERT_TRUE(game_->started());
        ASSERT_TRUE(x_->awaitWindow(kFrameWidth, kFrameHeight, kWindowTimeout))
            << "no " << kFrameWidth << "x" << kFrameHeight << " window on " << display_
            << "; the game says: " << gameLog();
    }

    // Waits until the menu shows and takes touches: its rate button's bright colours, where no
    // other screen has any, steady (no dialog's veil fading over them); that colour.
    Rgb awaitMenu() {
        const auto [x, y] = layout_.pixelOf(layout_.rateButton);
        Rgb last;
        int steady = 0;
        for (const auto end = Clock::now() + kWindowTimeout; Clock::now() < end;) {
            const WindowPixels pixels = x_->grab();
            const Rgb now = pixels.valid() ? pixels.at(x, y) : Rgb{};
            steady = now.saturation() > 80 && now == last ? steady + 1 : 0;
            if (steady == kSteadyGrabs) return now;
            last = now;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "the menu did not show; the game says: " << gameLog();
        return last;
    }
    // Taps a menu card until a dialog veils the menu (the rate button's colour changes).
    void tapCardForDialog(Point card, Rgb menuColour) {
        const auto [x, y] = layout_.pixelOf(layout_.rateButton);
        for (int attempt = 0; attempt < 3; ++attempt) {
            hand_->tap(card);
            for (const auto end = Clock::now() + kDialogFade * 3; Clock::now() < end;) {
                const WindowPixels pixels = x_->grab();
                if (pixels.valid() && !(pixels.at(x, y) == menuColour)) return;
                std::this_thread::sleep_for(50ms);
            }
        }
        FAIL() << "no dialog over the menu after three taps on its card";
    }

    // The menu of a launch has the one-player card in front: a tap on a side card turns the mode's
    // card there.
    void bringToFront(Mode mode) {
        if (const std::optional<Point> side = layout_.turnTowards(mode)) {
            hand_->tap(*side);
            std::this_thread::sleep_for(kCarouselTurn);
        }
    }
    // From the menu of a launch: the mode's card to the front, then played.
    void startNewGame(Mode mode) {
        awaitMenu();
        bringToFront(mode);
        hand_->tap(layout_.frontCard);
    }
    // A relaunch on a stored game shows it at once; the player leaves it for the menu through the
    // pause dialog, plays its card again and answers the question with Continue.
    void continueStoredGame(const BoardGame& stored) {
        ASSERT_EQ(windowShows(stored), "") << "the relaunch shows the stored game";
        hand_->tap(layout_.pauseButton);
        std::this_thread::sleep_for(kDialogFade);
        hand_->tap(layout_.homeButton);
        const Rgb menuColour = awaitMenu();
        bringToFront(stored.mode());
        ASSERT_NO_FATAL_FAILURE(tapCardForDialog(layout_.frontCard, menuColour));
        std::this_thread::sleep_for(kDialogFade);
        hand_->tap(layout_.continueButton);
        ASSERT_EQ(windowShows(stored), "") << "Continue shows the stored game";
    }

    // Plays a move in the window and in the model, shown in the window before it returns, timed
    // on the test's clock; stops the test at the first difference. What became of it in the model.
    void playMove(ModelGame& model, const fs::path& data, const Move& move, const PlayClock& clock,
                  model::Placement& placed) {
        const BoardGame before = model.game();
        hand_->place(move);
        placed = model.place(move.slot, move.index, clock.ms());
        // The end's dialog may cover the board before a last move's lines have cleared; the end's
        // best (expectVerifiedBest) shows what the move did.
        if (model.game().over() && placed.lineCount > 0) return;
        // A drag that a busy machine's frame loop missed leaves the board as it was: again.
        std::string shown = windowShows(model.game());
        for (int again = 0; !shown.empty() && again < 2 && hand_->awaitBoard(before, 0ms) == "";
             ++again) {
            hand_->place(move);
            shown = windowShows(model.game());
        }
        ASSERT_EQ(shown, "") << "after the move of slot " << move.slot << " to cell " << move.index
                             << " (" << placed.lineCount << " lines, the model's game "
                             << model::endName(model.game().end())
                             << "): the window deals otherwise, or did not take the move";
        if (placed.delivered && !model.decided()) {
            ASSERT_EQ(model.keepDealsWithTray(positionOf(awaitStoredBoard(model, data)).tray), "");
        }
        if (placed.delivered) std::this_thread::sleep_for(kDelivery);
    }

    // Plays the model's filling moves in the window, each shown before the next, until the game
    // ends or moves have been played; stops the test at the first difference.
    void play(ModelGame& model, const fs::path& data, int moves = 1000) {
        const PlayClock clock;
        for (int played = 0; played < moves && !model.game().over(); ++played) {
            const std::optional<Move> move = fillingMove(model.game());
            ASSERT_TRUE(move) << "the model's game is blocked but not over";
            model::Placement placed;
            ASSERT_NO_FATAL_FAILURE(playMove(model, data, *move, clock, placed))
                << "move " << played + 1;
        }
    }

    // The seed of the game the service dealt, from its record stored beside the settings record
    // once the game has begun: the window deals from it, so the model must too. After a game
    // left for a new one, the new game's: the first stored with another id than notGame.
    std::uint32_t awaitDealtSeed(const fs::path& data, std::string* gameId = nullptr) {
        const std::string notGame = gameId ? *gameId : std::string();
        for (const auto end = Clock::now() + kScreenTimeout; Clock::now() < end;) {
            sqlite3* db = nullptr;
            std::string text;
            if (sqlite3_open_v2((data / "store.sqlite").c_str(), &db, SQLITE_OPEN_READONLY,
                                nullptr) == SQLITE_OK) {
                sqlite3_stmt* row = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?", -1, &row,
                                       nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(row, 1, stored_game_record::kStoreKey, -1, SQLITE_STATIC);
                    if (sqlite3_step(row) == SQLITE_ROW && sqlite3_column_bytes(row, 0) > 0)
                        text.assign(static_cast<const char*>(sqlite3_column_blob(row, 0)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
                }
                sqlite3_finalize(row);
            }
            sqlite3_close(db);
            std::string error;
            if (const auto record = model::parseGameRecord(text, error);
                record && record->gameId && *record->gameId != notGame) {
                if (gameId) *gameId = *record->gameId;
                return record->seed;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "no dealt game is stored in " << data;
        return 0;
    }

    // The pause dialog opened, kept open for a while and closed by a touch beside its buttons
    // (on the pause button's place); the clock holds the time it was open.
    void pauseFor(std::chrono::milliseconds open, PlayClock& clock) {
        hand_->tap(layout_.pauseButton);
        const auto paused = Clock::now();
        std::this_thread::sleep_for(open);
        hand_->tap(layout_.pauseButton);
        clock.held += Clock::now() - paused;
        std::this_thread::sleep_for(kDialogFade);
    }

    // Leaves the game in play for a new one of its mode: the pause dialog's home, the mode's card
    // and the question's New game.
    void startAgain() {
        hand_->tap(layout_.pauseButton);
        std::this_thread::sleep_for(kDialogFade);
        hand_->tap(layout_.homeButton);
        // The menu comes back with the mode's card in front.
        ASSERT_NO_FATAL_FAILURE(tapCardForDialog(layout_.frontCard, awaitMenu()));
        std::this_thread::sleep_for(kDialogFade);
        hand_->tap(layout_.newGameButton);
    }

    // The game the window kept for its best (the record its best was reported with).
    std::optional<model::GameRecord> keptGame(const fs::path& data, Mode mode) {
        const fs::path kept =
            data / "replays" / ("best-" + std::to_string(model::rulesOf(mode).playType) + ".json");
        std::string error;
        std::optional<model::GameRecord> record = model::parseGameRecord(contentOf(kept), error);
        if (!record) ADD_FAILURE() << kept << ": " << error;
        return record;
    }
    // The kept game's moves are the ones played, each timed on the game's own clock: where the
    // test's clock had it, within a frame loop's latency and the countdown's whole seconds.
    void expectTimedOnTheGamesClock(const model::GameRecord& kept,
                                    const std::vector<std::int64_t>& playedAtMs) {
        ASSERT_EQ(kept.moves.size(), playedAtMs.size()) << "the kept game's moves";
        for (std::size_t i = 0; i < playedAtMs.size(); ++i)
            EXPECT_NEAR(static_cast<double>(kept.moves[i].timeMs),
                        static_cast<double>(playedAtMs[i]), kClockSlack.count())
                << "move " << i + 1 << " of " << playedAtMs.size();
    }

    // The stored settings record, as the next launch will read it.
    std::optional<NonVolRecord> storedRecord(const fs::path& data) {
        const fs::path file = dir / "exported.bin";
        fs::remove(file);
        const Outcome run =
            quorvex("--data '" + data.string() + "' save export '" + file.string() + "'");
        const std::string bytes = contentOf(file);
        if (run.status != 0 || bytes.size() != sizeof(NonVolRecord)) return std::nullopt;
        NonVolRecord record;
        std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }
    // Waits until the stored record holds the model's board and score.
    NonVolRecord awaitStoredBoard(const ModelGame& model, const fs::path& data) {
        const model::Position expected = model.game().position();
        std::optional<NonVolRecord> record;
        for (const auto end = Clock::now() + kScreenTimeout; Clock::now() < end;) {
            record = storedRecord(data);
            if (record && record->restoreGame == kGameStored &&
                positionOf(*record).cells == expected.cells &&
                positionOf(*record).score == expected.score)
                return *record;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the stored record does not hold the model's board and score "
                      << expected.score;
        return record.value_or(NonVolRecord{});
    }

    // The mode's best in the stored record once it is score (the game-over dialog keeps it after
    // its own delay), or as it stands at the timeout.
    std::uint32_t awaitStoredBest(const fs::path& data, Mode mode, std::uint32_t score) {
        std::uint32_t best = 0;
        for (const auto end = Clock::now() + kScreenTimeout; Clock::now() < end;) {
            if (const std::optional<NonVolRecord> record = storedRecord(data))
                best = static_cast<std::uint32_t>(
                    record->highestScores[model::rulesOf(mode).playType]);
            if (best == score) break;
            std::this_thread::sleep_for(100ms);
        }
        return best;
    }

    // The first entry on a board that satisfies wanted, polled until timeout; null when none.
    template <class Wanted>
    Json awaitEntry(const std::string& board, Wanted wanted, std::chrono::milliseconds timeout) {
        for (const auto end = Clock::now() + timeout;;) {
            const server::testing::Answer answer =
                client().send("GET", "/v1/leaderboards/" + board + "?limit=100", "", token_);
            const json_t* entries = answer.at("entries");
            for (std::size_t i = 0; i < json_array_size(entries); ++i) {
                json_t* entry = json_array_get(entries, i);
                if (wanted(json_integer_value(json_object_get(entry, "score"))))
                    return Json(json_incref(entry));
            }
            if (Clock::now() >= end) return nullptr;
            std::this_thread::sleep_for(200ms);
        }
    }
    // Whether the service keeps the game's best on the mode's board as verified; none when the
    // score is not there. The game reports its games-played count just before a best, so the
    // best has its answer soon after the count is on the service.
    std::optional<bool> verifiedOnService(Mode mode, std::uint32_t score) {
        const bool counted = awaitEntry(
                                 model::kGamesPlayedBoard, [](json_int_t n) { return n >= 1; },
                                 kReportTimeout) != nullptr;
        const Json entry = awaitEntry(
            model::rulesOf(mode).leaderboard,
            [score](json_int_t n) { return n == static_cast<json_int_t>(score); },
            counted ? kBestAfterCount : kReportTimeout);
        if (!entry) return std::nullopt;
        return json_is_true(json_object_get(entry.get(), "verified"));
    }
    // What the service says of the game the window kept for its best, reported again by the
    // test's own player: why a best was refused.
    std::string serviceVerdictOnKeptGame(const fs::path& data, Mode mode, std::uint32_t score) {
        const fs::path kept =
            data / "replays" / ("best-" + std::to_string(model::rulesOf(mode).playType) + ".json");
        const std::string game = contentOf(kept);
        json_t* body = json_pack("{s:I}", "score", static_cast<json_int_t>(score));
        if (!game.empty()) json_object_set_new(body, "game", json_string(game.c_str()));
        char* text = json_dumps(body, 0);
        const server::testing::Answer answer = client().send(
            "POST", "/v1/players/" + playerId_ + "/scores/" + model::rulesOf(mode).leaderboard,
            text, token_);
        std::free(text);
        json_decref(body);
        if (game.empty())
            return "the window kept no game in " + kept.string() +
                   "; the service answers the score without one with " +
                   std::to_string(answer.status) + " " + answer.body;
        return "the service answers the window's kept game with " + std::to_string(answer.status) +
               " " + answer.body;
    }

    // Ends a game the model has played to its end: the window's best verified on the service.
    void expectVerifiedBest(const ModelGame& model, const fs::path& data) {
        const Mode mode = model.game().mode();
        const std::uint32_t score = model.game().score();
        ASSERT_TRUE(model.game().over());
        EXPECT_EQ(awaitStoredBest(data, mode, score), score) << "the window's own best";
        const std::optional<bool> verified = verifiedOnService(mode, score);
        EXPECT_EQ(verified, std::optional<bool>(true))
            << model::modeName(mode) << " best " << score << ": "
            << (verified ? "kept unverified" : "not on the service's board") << "; "
            << serviceVerdictOnKeptGame(data, mode, score) << "\nthe game says: " << gameLog();
    }

    // "" once the window shows the game's board, else what differs.
    std::string windowShows(const BoardGame& game) {
        return hand_->awaitBoard(game, kScreenTimeout);
    }

    std::string gameLog() { return contentOf(dir / "game-stderr.txt"); }

    // A headless run at the window's frame size.
    Outcome headlessRun(const fs::path& data, const std::string& script) {
        return quorvex("--headless --data '" + data.string() + "' --lang en_US --frame " +
                           std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight) +
                           " --seed " + std::to_string(kSeed) + " --script -",
                       script);
    }
    static std::string tapAt(Point p) {
        return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
    static std::string placeLine(const Move& move) {
        return "place " + std::to_string(move.slot) + " " +
               std::to_string(rules::columnOf(move.index)) + " " +
               std::to_string(rules::rowOf(move.index)) + "\nwait 0.5\n";
    }

    Layout layout_;
    fs::path data_ = dir / "data";

  private:
    // The menu, the board and the resume question, dumped headless at the window's size.
    void readLayout() {
        const fs::path scratch = dir / "layout";
        fs::create_directories(scratch);
        const Outcome menuRun = headlessRun(scratch, "wait 0.5\ndump -\n");
        ASSERT_EQ(menuRun.status, 0) << menuRun.err;
        const Json menu(parseJson(menuRun.out));
        ASSERT_TRUE(menu);
        const json_t* m = json_object_get(menu.get(), "menu");
        layout_.frontCard = pointOf(json_object_get(m, "front_card"));
        layout_.rightCard = pointOf(json_object_get(m, "right_card"));
        layout_.leftCard = pointOf(json_object_get(m, "left_card"));
        const json_t* viewport = json_object_get(menu.get(), "viewport");
        const json_t* design = json_object_get(menu.get(), "design");
        layout_.left = json_number_value(json_array_get(viewport, 0));
        layout_.top = json_number_value(json_array_get(viewport, 1));
        layout_.scale = json_number_value(json_array_get(viewport, 2)) /
                        json_number_value(json_array_get(design, 0));
        layout_.designHeight = json_number_value(json_array_get(design, 1));
        ASSERT_TRUE(widgetAt(menu.get(), "MainTurnLayer", "Button_rate", layout_.rateButton));

        const ModelGame model = ModelGame::fresh(Mode::OnePlayer, kSeed);
        const std::optional<Move> move = fillingMove(model.game());
        ASSERT_TRUE(move);
        const Outcome boardRun = headlessRun(
            scratch, "wait 0.5\n" + tapAt(layout_.frontCard) + "wait 1\ndump -\n" +
                         placeLine(*move) +
                         "press Button_pause\nwait 0.7\ndump -\npress Button_home\nwait 0.7\n" +
                         tapAt(layout_.frontCard) + "wait 0.7\ndump -\n");
        ASSERT_EQ(boardRun.status, 0) << boardRun.err;
        const std::vector<Json> dumps = parseDumps(boardRun.out);
        ASSERT_EQ(dumps.size(), 3u);
        const json_t* board = dumps[0].get();
        for (std::size_t i = 0; i < layout_.slots.size(); ++i)
            layout_.slots[i] = pointOf(json_array_get(json_object_get(board, "slots"), i));
        const json_t* cells = json_object_get(board, "cell_centres");
        ASSERT_EQ(json_array_size(cells), layout_.cells.size());
        for (std::size_t i = 0; i < layout_.cells.size(); ++i)
            layout_.cells[i] = pointOf(json_array_get(cells, i));
        layout_.jumpY =
            json_number_value(json_object_get(json_object_get(board, "metrics"), "fjumpY"));
        ASSERT_TRUE(widgetAt(board, "GameLayer", "Button_pause", layout_.pauseButton));
        ASSERT_TRUE(widgetAt(dumps[1].get(), "GameOptionLayer", "Button_home", layout_.homeButton));
        ASSERT_TRUE(
            widgetAt(dumps[2].get(), "ResumeGameLayer", "Button_continue", layout_.continueButton));
        ASSERT_TRUE(
            widgetAt(dumps[2].get(), "ResumeGameLayer", "Button_newgame", layout_.newGameButton));
        signInChecker();
    }

    // The centre of a dump's widget; false, saying so, when the dump has none of that name.
    static bool widgetAt(const json_t* dump, const char* owner, const char* name, Point& at) {
        const auto widgets = widgetsOf(const_cast<json_t*>(dump), owner);
        const auto found = widgets.find(name);
        if (found == widgets.end()) {
            ADD_FAILURE() << "no " << owner << " " << name << " in the layout run";
            return false;
        }
        at = {json_number_value(json_object_get(found->second, "x")),
              json_number_value(json_object_get(found->second, "y"))};
        return true;
    }

    // The test's own player on the service, to read its boards.
    void signInChecker() {
        const server::testing::Answer answer = client().send(
            "POST", "/v1/sign-in",
            R"({"device_key": "window-verify-checker-0123456789", "name": "checker"})");
        ASSERT_TRUE(answer.status == 200 || answer.status == 201) << answer.body;
        token_ = answer.text("token");
        playerId_ = answer.text("player", "id");
    }
    // A connection of its own for each request: the service closes one left idle while a long
    // game is played.
    server::testing::HttpClient client() { return server::testing::HttpClient(server_->port()); }

    kiln::testing::Xvfb xvfb_;
    std::string display_, url_, token_, playerId_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<server::testing::ServerProcess> server_;
    std::unique_ptr<WindowHand> hand_;
    std::unique_ptr<ChildProcess> game_;
};

class WindowVerifyEveryMode : public WindowVerifyTest,
                              public ::testing::WithParamInterface<Mode> {};

// A whole game of each mode, from the menu to its end, and its best on the service.
TEST_P(WindowVerifyEveryMode, AGamePlayedInTheWindowIsKeptVerified) {
    ASSERT_NO_FATAL_FAILURE(launch(data_));
    ASSERT_NO_FATAL_FAILURE(startNewGame(GetParam()));
    ModelGame model = ModelGame::fresh(GetParam(), awaitDealtSeed(data_));
    ASSERT_NO_FATAL_FAILURE(play(model, data_));
    ASSERT_NO_FATAL_FAILURE(expectVerifiedBest(model, data_));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowVerifyEveryMode,
                         ::testing::Values(Mode::TimePlay, Mode::OnePlayer, Mode::HardMode),
                         [](const ::testing::TestParamInfo<Mode>& mode) {
                             return model::modeName(mode.param);
                         });

class WindowVerifyResumed : public WindowVerifyTest, public ::testing::WithParamInterface<Mode> {};

// A game played a little, its process killed, the game relaunched on the same data folder and
// continued to its end: its best is verified like one played through.
TEST_P(WindowVerifyResumed, AGameInterruptedAndResumedIsKeptVerified) {
    const Mode mode = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(data_));
    ASSERT_NO_FATAL_FAILURE(startNewGame(mode));
    const std::uint32_t dealt = awaitDealtSeed(data_);
    ModelGame first = ModelGame::fresh(mode, dealt);
    ASSERT_NO_FATAL_FAILURE(play(first, data_, 4));
    ASSERT_FALSE(first.game().over());
    ASSERT_NO_FATAL_FAILURE(awaitStoredBoard(first, data_));
    // Killed first, as a crash or a closed laptop would end it.
    ASSERT_NO_FATAL_FAILURE(launch(data_));
    // The relaunch may deal on from where its own seeded sequence begins, or go on with the
    // deal's sequence; the window's first new delivery says which.
    ModelGame resumed = ModelGame::resumed(
        mode, first.game().position(),
        {{"the relaunch's own sequence of seed " + std::to_string(kSeed), kSeed, 0},
         {"the first deal's sequence, continued", dealt, first.drawn()}});
    ASSERT_TRUE(resumed.valid());
    ASSERT_NO_FATAL_FAILURE(continueStoredGame(resumed.game()));
    ASSERT_NO_FATAL_FAILURE(play(resumed, data_));
    ASSERT_NO_FATAL_FAILURE(expectVerifiedBest(resumed, data_));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowVerifyResumed,
                         ::testing::Values(Mode::OnePlayer, Mode::HardMode),
                         [](const ::testing::TestParamInfo<Mode>& mode) {
                             return model::modeName(mode.param);
                         });

// A stored game in a settings record alone, as records were kept before their games' moves were
// saved beside them: it resumes, ends and is the player's best, without an error, and the service
// does not rank it as verified.
TEST_F(WindowVerifyTest, AStoredGameWithoutItsMovesResumesWithoutErrorAndIsNotRankedVerified) {
    const fs::path older = dir / "older";
    fs::create_directories(older);
    ModelGame first = ModelGame::fresh(Mode::OnePlayer, kSeed);
    std::string script = "wait 0.5\n" + tapAt(layout_.frontCard) + "wait 1\n";
    for (int k = 0; k < 3; ++k) {
        const std::optional<Move> move = fillingMove(first.game());
        ASSERT_TRUE(move);
        script += placeLine(*move);
        first.place(move->slot, move->index, 0);
    }
    ASSERT_EQ(headlessRun(older, script + "quit\n").status, 0);
    const std::optional<NonVolRecord> record = storedRecord(older);
    ASSERT_TRUE(record);
    ASSERT_EQ(positionOf(*record).cells, first.game().position().cells);
    const fs::path recordFile = dir / "older-record.bin";
    std::ofstream(recordFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(&*record), sizeof *record);
    const Outcome imported =
        quorvex("--data '" + data_.string() + "' save import '" + recordFile.string() + "'");
    ASSERT_EQ(imported.status, 0) << imported.err;

    ASSERT_NO_FATAL_FAILURE(launch(data_));
    ModelGame resumed = ModelGame::resumed(
        Mode::OnePlayer, positionOf(*record),
        {{"the launch's own sequence of seed " + std::to_string(kSeed), kSeed, 0}});
    ASSERT_TRUE(resumed.valid());
    ASSERT_NO_FATAL_FAILURE(continueStoredGame(resumed.game()));
    ASSERT_NO_FATAL_FAILURE(play(resumed, data_));
    ASSERT_TRUE(resumed.game().over());

    const std::uint32_t score = resumed.game().score();
    EXPECT_EQ(awaitStoredBest(data_, Mode::OnePlayer, score), score) << "the player's own best";
    EXPECT_NE(verifiedOnService(Mode::OnePlayer, score), std::optional<bool>(true))
        << "a game without its moves is ranked verified";
    std::string log = gameLog();
    std::transform(log.begin(), log.end(), log.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(log.find("error"), std::string::npos) << gameLog();
}

// Time play in the window until its clock runs out, lines cleared on the way and the seconds they
// won played on, the pause dialog open a while: the kept game's moves are timed on the countdown,
// which the pause held, and its best is verified.
TEST_F(WindowVerifyTest, TimePlaysClockRunsOutAfterSecondsWonAndItsBestIsVerified) {
    ASSERT_NO_FATAL_FAILURE(launch(data_));
    ASSERT_NO_FATAL_FAILURE(startNewGame(Mode::TimePlay));
    PlayClock clock;
    ModelGame model = ModelGame::fresh(Mode::TimePlay, awaitDealtSeed(data_));
    std::vector<std::int64_t> playedAtMs;
    const auto clockLeft = [&] {
        return std::chrono::milliseconds(std::int64_t{model.game().clockLength()} * 1000 -
                                         clock.ms());
    };
    while (clockLeft() > kLastMoveBeforeEnd) {
        if (playedAtMs.size() == kMovesBeforePause) pauseFor(kPauseHeld, clock);
        const auto paceEnd = Clock::now() + kTimePlayPace;
        const std::optional<Move> move = clearingMove(model.game());
        ASSERT_TRUE(move) << "the model's game is blocked before its clock ran out";
        playedAtMs.push_back(clock.ms());
        model::Placement placed;
        ASSERT_NO_FATAL_FAILURE(playMove(model, data_, *move, clock, placed))
            << "move " << playedAtMs.size();
        ASSERT_FALSE(model.game().over())
            << "the game ended " << model::endName(model.game().end()) << " after move "
            << playedAtMs.size() << " with " << clockLeft().count() << " ms on its clock";
        std::this_thread::sleep_until(paceEnd);
    }
    ASSERT_GT(model.game().clockLength(), model::kTimePlaySeconds) << "no seconds won";
    ASSERT_GT(playedAtMs.back(), std::int64_t{model::kTimePlaySeconds} * 1000)
        << "no move played on the seconds won";
    // The window's clock runs out; then the model's.
    std::this_thread::sleep_for(clockLeft());
    model.settle();
    ASSERT_EQ(model.game().end(), model::End::TimeUp);
    ASSERT_NO_FATAL_FAILURE(expectVerifiedBest(model, data_));
    const std::optional<model::GameRecord> kept = keptGame(data_, Mode::TimePlay);
    ASSERT_TRUE(kept);
    expectTimedOnTheGamesClock(*kept, playedAtMs);
}

// Hard mode in the window: the moves a search through the deal the window shows finds toward 10
// or fewer occupied cells (a new game from the pause dialog when a deal allows none soon), the
// bonus won, its blocks landing 2 s later, then the board filled to its end. The kept game's moves
// are timed on the game's clock, the move after the bonus after its landing, and its best is
// verified.
TEST_F(WindowVerifyTest, HardModesBonusLandsOnTheGamesClockAndItsBestIsVerified) {
    ASSERT_NO_FATAL_FAILURE(launch(data_));
    ASSERT_NO_FATAL_FAILURE(startNewGame(Mode::HardMode));
    PlayClock clock;
    std::string gameId;
    std::uint32_t seed = awaitDealtSeed(data_, &gameId);
    ModelGame model = ModelGame::fresh(Mode::HardMode, seed);
    std::optional<std::vector<Move>> toBonus;
    for (int deal = 1;; ++deal) {
        ASSERT_EQ(windowShows(model.game()), "")
            << "the window shows another deal (" << deal << ")";
        toBonus = movesToBonus(seed, 0, kBonusSearchMoves);
        if (toBonus || deal == kDealsTried) break;
        // The new game is dealt anew by the service.
        ASSERT_NO_FATAL_FAILURE(startAgain());
        clock = PlayClock{};
        seed = awaitDealtSeed(data_, &gameId);
        model = ModelGame::fresh(Mode::HardMode, seed);
    }
    ASSERT_TRUE(toBonus) << "no bonus within " << kBonusSearchMoves << " moves in " << kDealsTried
                         << " deals";

    std::vector<std::int64_t> playedAtMs;
    model::Placement placed;
    for (const Move& move : *toBonus) {
        playedAtMs.push_back(clock.ms());
        ASSERT_NO_FATAL_FAILURE(playMove(model, data_, move, clock, placed))
            << "move " << playedAtMs.size() << " of " << toBonus->size() << " to the bonus";
    }
    ASSERT_TRUE(placed.bonusWon) << "the search's last move wins no bonus in the model";
    model.landBonuses();
    ASSERT_EQ(windowShows(model.game()), "") << "the bonus blocks landed";
    while (!model.game().over()) {
        const std::optional<Move> move = fillingMove(model.game());
        ASSERT_TRUE(move) << "the model's game is blocked but not over";
        playedAtMs.push_back(clock.ms());
        ASSERT_NO_FATAL_FAILURE(playMove(model, data_, *move, clock, placed))
            << "move " << playedAtMs.size() << ", after the bonus";
    }
    model.settle();
    ASSERT_NO_FATAL_FAILURE(expectVerifiedBest(model, data_));
    const std::optional<model::GameRecord> kept = keptGame(data_, Mode::HardMode);
    ASSERT_TRUE(kept);
    expectTimedOnTheGamesClock(*kept, playedAtMs);
    const std::size_t bonusMove = toBonus->size() - 1;
    ASSERT_GT(kept->moves.size(), bonusMove + 1) << "no move after the bonus";
    EXPECT_GE(kept->moves[bonusMove + 1].timeMs,
              kept->moves[bonusMove].timeMs + model::kBonusLandingMs)
        << "the move after the bonus is recorded before its blocks landed";
}

}  // namespace
}  // namespace quorvex::testing
