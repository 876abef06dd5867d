// One game of the puzzle without a screen: the 100 cells, the tray's offers, the score, the clock
// of time play, the mode and the end, with the moves as plain operations that say what happened.
// Random numbers come from a source the caller gives, in the order the board draws them, so that
// a game is a seed plus a list of moves and replays exactly. Nothing here touches the engine.
//
// Time. Every move carries the game's running time in milliseconds, never going back: in time
// play the time its clock has run (a pause stops it and keeps the part of a second already run),
// in the other modes the time since the game began. The clock ticks at every whole second; what
// falls due at a time (a tick, hard mode's bonus blocks landing 2 s after they were won) happens
// before a move at that time.
#pragma once

// standard library
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// game
#include "core/BitBoard.h"
#include "core/Modes.h"

namespace quorvex::model {

enum class End {
    None,     // the game goes on
    Blocked,  // none of the waiting pieces fits anywhere
    TimeUp,   // time play's clock ran out
};

// Why a move was not played: cells, tray and score are as they were, though the time the move
// carried has passed (a tick, a bonus landing, the clock's end), except for TimeBackwards.
enum class Refusal {
    None,
    GameOver,      // the game had ended (by then, for a move late in time play)
    EmptySlot,     // no piece waits in that slot
    OffBoard,      // the cell index is not 0 to 99
    DoesNotFit,    // a square would lie off the board or on an occupied cell
    TimeBackwards  // the move's time is before the previous one's
};

inline constexpr int kEmptyCell = 20;                   // a cell code: empty
inline constexpr int kOccupiedBit = 0x1000;             // a cell code: 0x1000 + the piece id
inline constexpr std::uint32_t kScoreCap = 0x7FFFFFFF;  // scores and the clock stop growing here
inline constexpr unsigned kTimePlaySeconds = rulesOf(Mode::TimePlay).clockSeconds;
inline constexpr int kBonusCells = 10;
inline constexpr unsigned kBonusPoints = 100;
inline constexpr std::int64_t kBonusLandingMs = 2000;

struct Line {
    bool column;      // a column, else a row
    int number;       // its column or row, 0 to 9
    unsigned points;  // 10 x its place in the clearing order (10, 20, 30 ...)
};

// Three pieces dealt into the empty tray: their offer codes, left, middle and right slot.
struct Delivery {
    std::array<unsigned, 3> offers{};
};

// Hard mode's bonus, won by a move that leaves 10 or fewer cells occupied: 100 points at once,
// and 10 single squares landing 2 s later on the first 10 cells of a shuffle (occupied or not).
struct Bonus {
    std::array<int, kBonusCells> cells{};
    std::int64_t landsAtMs = 0;
};

// What became of a move.
struct Placement {
    Refusal refusal = Refusal::None;  // None: the piece was placed
    int id = -1;                      // the piece
    int squareCount = 0;
    std::array<int, 9> cells{};  // the cells it took, reference cell first (squareCount of them)
    int lineCount = 0;
    std::array<Line, 20> lines{};  // the full lines in their clearing order: columns, then rows
    unsigned squarePoints = 0, linePoints = 0;
    unsigned points() const { return squarePoints + linePoints; }  // the bonus not included
    unsigned secondsWon = 0;                                       // time play: added to the clock
    bool delivered = false;  // the tray was emptied: a new delivery followed
    Delivery delivery;
    bool bonusWon = false;  // hard mode
    Bonus bonus;
    End end = End::None;  // the game's end after the move: None while it goes on
    bool placed() const { return refusal == Refusal::None; }
};

// What the passing of time brought: bonus blocks landed, the clock's end.
struct Passage {
    int landings = 0;  // bonus sets that landed
    End end = End::None;
};

// A game's position, as an unfinished game is stored: the cells (20 empty, else the piece id),
// the offer codes waiting (at most one per slot) and the score.
struct Position {
    std::array<int, bits::kCellCount> cells{};
    std::vector<unsigned> tray;
    std::uint32_t score = 0;
    bool operator==(const Position&) const = default;
};

class BoardGame {
  public:
    using RandomSource = std::function<std::uint32_t()>;  // uniform 32-bit numbers

    // A new game: hard mode's 20 prefilled cells, the first delivery and its end test. The game
    // keeps the source; whatever the source draws from must outlive the game.
    BoardGame(Mode mode, RandomSource random);
    // An unfinished game resumed at time 0, its pieces in slot order: a new delivery when its tray
    // is empty, then the end test. Nothing when the position is not one a game can be in: a cell
    // other than 0 to 18 or 20, an offer code that is not a piece id plus one slot bit, two
    // offers in one slot, a score above the cap.
    static std::optional<BoardGame> resume(Mode mode, RandomSource random,
                                           const Position& position);
    // A game set up in a position at time 0, for a screen that shows a stored game or a test's
    // position: nothing drawn and no end test. Nothing when the position is not valid.
    static std::optional<BoardGame> arranged(Mode mode, RandomSource random,
                                             const Position& position);
    // Sets the cells, the tray and the score of a game in play, which goes on from there: the
    // bonus sets still due and the clock stay, the end is cleared until the next test, nothing is
    // drawn. False, changing nothing, when the position is not valid.
    bool arrange(const Position& position);

    // Drops the piece waiting in slot (0 left, 1 middle, 2 right) with its reference square on
    // cell index, at the game's time atMs; first lets the time pass. The whole move: drop, then
    // deliverIfEmpty, then winBonus.
    Placement place(int slot, int index, std::int64_t atMs);

    // The steps of a move one by one, for a screen that shows (and saves) the game between them.
    // The piece goes in, its lines clear and score, and the end is tested; no delivery, no bonus.
    Placement drop(int slot, int index, std::int64_t atMs);
    // A new delivery, tested in its turn, when the tray is empty.
    std::optional<Delivery> deliverIfEmpty();
    // Hard mode's bonus when 10 or fewer cells are occupied: 100 points now, its blocks due at
    // atMs + 2 s.
    std::optional<Bonus> winBonus(std::int64_t atMs);
    // Lands the oldest bonus set still due at once, whatever its time, then tests the end; false
    // when none is due. For a screen that lands each set when its own animation ends.
    bool landOldestBonus();
    // The end test as the steps run it (nothing while the game is over or its tray empty), for a
    // screen that has set up a position.
    void testEnd();
    // Lets the game's time run to atMs (the bonus blocks land, the clock ticks); earlier times
    // change nothing.
    Passage advance(std::int64_t atMs);
    // The game as it stands once nothing more is played: the bonus blocks still due have landed
    // (after the end too, as the board shows them), and time play's clock has run out unless the
    // board was blocked first.
    Passage settle();

    Mode mode() const { return mode_; }
    const ModeRules& modeRules() const { return rulesOf(mode_); }
    // The cell's code as the board's tags have it: 20 empty, 0x1000 + the piece id occupied.
    int cellCode(int index) const;
    Position position() const;  // the cells, the offers waiting and the score
    bits::Board occupied() const { return occupied_; }
    // The offer codes still waiting, in delivery order.
    std::span<const unsigned> tray() const { return {tray_.data(), trayCount_}; }
    std::uint32_t score() const { return score_; }
    End end() const { return end_; }
    bool over() const { return end_ != End::None; }
    std::int64_t timeMs() const { return nowMs_; }
    // Time play: the clock's length in seconds (120 plus the seconds won) and the whole seconds
    // it has run.
    std::uint32_t clockLength() const { return clockLength_; }
    std::uint32_t clockElapsed() const { return clockElapsed_; }
    int bonusesDue() const { return static_cast<int>(pendingBonuses_.size()); }
    // When the oldest bonus set still due lands; nothing when none is due.
    std::optional<std::int64_t> nextLandingMs() const;

  private:
    struct Empty {};
    BoardGame(Mode mode, RandomSource random, Empty);
    void deliver(Delivery& delivery);
    int landBonuses(std::int64_t upToMs);

    Mode mode_ = Mode::OnePlayer;
    RandomSource random_;
    bits::Board occupied_ = 0;
    std::array<std::uint8_t, bits::kCellCount> pieces_{};  // the piece id of each occupied cell
    std::array<unsigned, 3> tray_{};
    std::size_t trayCount_ = 0;
    std::uint32_t score_ = 0;
    End end_ = End::None;
    std::int64_t nowMs_ = 0;
    std::uint32_t clockLength_ = 0, clockElapsed_ = 0;
    std::vector<Bonus> pendingBonuses_;
};

// A waiting piece's code: a piece id plus exactly one slot bit.
bool isOffer(unsigned code);

inline const char* modeName(Mode mode) {  // "time_play", "one_player", "hard_mode"
    return rulesOf(mode).name;
}
const char* endName(End end);  // "none", "blocked", "time_up"
const char* refusalText(Refusal refusal);

}  // namespace quorvex::model
