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
// The moves fill the board without clearing a line, so every game ends soon, blocked: time play
// before its clock runs out, hard mode without winning bonus blocks.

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
constexpr std::uint32_t kSeed = 2024;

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
    Point pauseButton, homeButton, continueButton;     // the board, its pause and resume dialogs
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

    static ModelGame fresh(Mode mode, std::uint32_t seed) {
        ModelGame model;
        Deal deal{"the sequence of seed " + std::to_string(seed),
                  std::make_unique<CountedSource>(seed, 0), std::nullopt};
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

    // The move in every deal; true when any of them delivered new pieces.
    bool place(int slot, int index, std::int64_t atMs) {
        bool delivered = false;
        for (Deal& deal : deals_) delivered |= deal.game->place(slot, index, atMs).delivered;
        return delivered;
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

// A move that clears no line, so that the board fills and the game ends soon; a line-clearing
// move only when nothing else fits. None when nothing fits.
std::optional<Move> fillingMove(const BoardGame& game) {
    std::optional<Move> clearing;
    for (unsigned code : game.tray()) {
        const int id = static_cast<int>(code & 0xFF), slot = rules::slotOf(code);
        for (int index = 0; index < bits::kCellCount; ++index) {
            if (!bits::fitsAt(game.occupied(), id, index)) continue;
            BoardGame trial = game;
            if (trial.drop(slot, index, game.timeMs()).lineCount == 0) return Move{slot, index};
            if (!clearing) clearing = Move{slot, index};
        }
    }
    return clearing;
}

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

    // Plays the model's filling moves in the window, each shown before the next, until the game
    // ends or moves have been played; stops the test at the first difference.
    void play(ModelGame& model, const fs::path& data, int moves = 1000) {
        const auto begun = Clock::now();
        for (int played = 0; played < moves && !model.game().over(); ++played) {
            const std::optional<Move> move = fillingMove(model.game());
            ASSERT_TRUE(move) << "the model's game is blocked but not over";
            const BoardGame before = model.game();
            hand_->place(*move);
            const auto atMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun);
            const bool delivered = model.place(move->slot, move->index, atMs.count());
            // A drag that a busy machine's frame loop missed leaves the board as it was: again.
            std::string shown = windowShows(model.game());
            for (int again = 0; !shown.empty() && again < 2 && hand_->awaitBoard(before, 0ms) == "";
                 ++again) {
                hand_->place(*move);
                shown = windowShows(model.game());
            }
            ASSERT_EQ(shown, "") << "after move " << played + 1 << " (slot " << move->slot
                                 << ", cell " << move->index
                                 << "): the window deals otherwise, or did not take the move";
            if (delivered && !model.decided()) {
                ASSERT_EQ(model.keepDealsWithTray(positionOf(awaitStoredBoard(model, data)).tray),
                          "");
            }
            if (delivered) std::this_thread::sleep_for(kDelivery);
        }
    }

    // The seed of the game the service dealt, from its record stored beside the settings record
    // once the game has begun: the window deals from it, so the model must too.
    std::uint32_t awaitDealtSeed(const fs::path& data) {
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
            if (const auto record = model::parseGameRecord(text, error); record && record->gameId)
                return record->seed;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "no dealt game is stored in " << data;
        return 0;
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
    server::testing::HttpClient& client() {
        if (!client_) client_ = std::make_unique<server::testing::HttpClient>(server_->port());
        return *client_;
    }

    kiln::testing::Xvfb xvfb_;
    std::string display_, url_, token_, playerId_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<server::testing::ServerProcess> server_;
    std::unique_ptr<server::testing::HttpClient> client_;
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

}  // namespace
}  // namespace quorvex::testing
