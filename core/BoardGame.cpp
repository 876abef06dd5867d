// One game without a screen: the deal, placement, clearing and scoring, the end test, time play's
// clock and hard mode's prefill and bonus, in the board's order of random draws.
#include "core/BoardGame.h"

// standard library
#include <algorithm>
#include <utility>

// game
#include "core/BoardRules.h"

namespace quorvex::model {
namespace {

constexpr int kFewCellsLeft = 10;
constexpr int kSingleSquare = 0;

// Needs value to be at most kScoreCap, or the subtraction would wrap. Comparing more with the room
// left avoids overflowing the sum: with 5 points of room, adding 10 gives exactly kScoreCap.
std::uint32_t addCapped(std::uint32_t value, std::uint32_t more) {
    return more > kScoreCap - value ? kScoreCap : value + more;
}

}  // namespace

bool isOffer(unsigned code) {
    // The low byte is the piece id. slotOf returns the first slot bit it finds, so it must be 0 or
    // more before it indexes kSlotBits, and the equality then rejects a second slot bit or a stray
    // one.
    return (code & 0xFF) < static_cast<unsigned>(rules::kPieceCount) && rules::slotOf(code) >= 0 &&
           (code & ~0xFFu) == rules::kSlotBits[rules::slotOf(code)];
}

// The bare start shared by new and arranged games: it draws nothing and deals nothing, so a stored
// position costs no random numbers.
BoardGame::BoardGame(Mode mode, RandomSource random, Empty)
    : mode_(mode), random_(std::move(random)) {
    if (modeRules().clock == Clock::Countdown) clockLength_ = modeRules().clockSeconds;
}

BoardGame::BoardGame(Mode mode, RandomSource random) : BoardGame(mode, std::move(random), Empty{}) {
    if (const int prefilled = modeRules().prefilledCells; prefilled > 0) {
        // One random number shuffles all the cells, and it is drawn before the first delivery;
        // swapping the two would change every replay. The shuffled cells are distinct, so exactly
        // prefilled cells become occupied.
        const auto shuffled = rules::cellPermutation(random_());
        for (int i = 0; i < prefilled; ++i) {
            occupied_ |= bits::cell(shuffled[i]);
            pieces_[shuffled[i]] = kSingleSquare;
        }
    }
    Delivery first;
    deliver(first);
    testEnd();
}

std::optional<BoardGame> BoardGame::resume(Mode mode, RandomSource random,
                                           const Position& position) {
    std::optional<BoardGame> game = arranged(mode, std::move(random), position);
    if (!game) return std::nullopt;
    // A stored game with offers left draws nothing here; only an empty tray takes numbers from the
    // source.
    if (game->trayCount_ == 0) {
        Delivery delivery;
        game->deliver(delivery);
    }
    game->testEnd();
    return game;
}

std::optional<BoardGame> BoardGame::arranged(Mode mode, RandomSource random,
                                             const Position& position) {
    BoardGame game(mode, std::move(random), Empty{});
    if (!game.arrange(position)) return std::nullopt;
    return game;
}

bool BoardGame::arrange(const Position& position) {
    if (position.score > kScoreCap || position.tray.size() > 3) return false;
    // Everything is checked into locals first, so a false return leaves the game untouched.
    bits::Board occupied = 0;
    std::array<std::uint8_t, bits::kCellCount> pieces{};
    for (int i = 0; i < bits::kCellCount; ++i) {
        const int code = position.cells[i];
        if (code == kEmptyCell) continue;
        if (code < 0 || code >= rules::kPieceCount) return false;
        occupied |= bits::cell(i);
        pieces[i] = static_cast<std::uint8_t>(code);
    }
    // Zero can stand for a free slot because a valid offer always carries a slot bit. Filing by
    // slot rejects duplicates and also puts the tray in slot order, whatever order the position
    // lists.
    std::array<unsigned, 3> bySlot{};
    for (unsigned code : position.tray) {
        if (!isOffer(code) || bySlot[rules::slotOf(code)] != 0) return false;
        bySlot[rules::slotOf(code)] = code;
    }
    occupied_ = occupied;
    pieces_ = pieces;
    trayCount_ = 0;
    for (unsigned code : bySlot)
        if (code != 0) tray_[trayCount_++] = code;
    score_ = position.score;
    end_ = End::None;
    return true;
}

int BoardGame::cellCode(int index) const {
    if (index < 0 || index >= bits::kCellCount) return kEmptyCell;
    // occupied_ must be asked first: clearing lines leaves old ids behind in pieces_, so an id
    // means something only while its bit is set.
    return (occupied_ & bits::cell(index)) != 0 ? kOccupiedBit + pieces_[index] : kEmptyCell;
}

Position BoardGame::position() const {
    Position position;
    // Plain ids without kOccupiedBit, unlike cellCode, so that arrange accepts the result.
    for (int i = 0; i < bits::kCellCount; ++i)
        position.cells[i] = (occupied_ & bits::cell(i)) != 0 ? pieces_[i] : kEmptyCell;
    position.tray.assign(tray_.begin(), tray_.begin() + static_cast<std::ptrdiff_t>(trayCount_));
    position.score = score_;
    return position;
}

void BoardGame::deliver(Delivery& delivery) {
    // Shared by the three draws, so that one delivery holds at most one 3 x 3 block. A repeat
    // costs a further random number, which makes the slot order part of the replay.
    bool threeByThreeDrawn = false;
    for (int slot = 0; slot < 3; ++slot) {
        const int id = rules::drawPieceId(random_, threeByThreeDrawn);
        delivery.offers[slot] = static_cast<unsigned>(id) + rules::kSlotBits[slot];
        tray_[slot] = delivery.offers[slot];
    }
    trayCount_ = 3;
}

void BoardGame::testEnd() {
    // The first end reached stays. An empty tray is not a blocked game, as a delivery is still to
    // come.
    if (over() || trayCount_ == 0) return;
    const std::uint32_t fitting = bits::fittingIds(occupied_);
    for (std::size_t i = 0; i < trayCount_; ++i)
        if ((fitting >> (tray_[i] & 0xFF) & 1u) != 0) return;
    end_ = End::Blocked;
}

// Lands the bonus sets due by upToMs, oldest first, each followed by the end test; returns how
// many landed.
int BoardGame::landBonuses(std::int64_t upToMs) {
    int landed = 0;
    // Only the front is looked at, so the sets must be queued in landing order. The bound is
    // inclusive: a set won at 5000 ms lands before a move at 7000 ms is played.
    while (!pendingBonuses_.empty() && pendingBonuses_.front().landsAtMs <= upToMs) {
        landOldestBonus();
        ++landed;
    }
    return landed;
}

std::optional<std::int64_t> BoardGame::nextLandingMs() const {
    if (pendingBonuses_.empty()) return std::nullopt;
    return pendingBonuses_.front().landsAtMs;
}

bool BoardGame::landOldestBonus() {
    if (pendingBonuses_.empty()) return false;
    // A cell already occupied just becomes a single square. Lines filled here are neither cleared
    // nor scored; they stay until the next piece placed, when drop scans the whole board.
    for (int index : pendingBonuses_.front().cells) {
        occupied_ |= bits::cell(index);
        pieces_[index] = kSingleSquare;
    }
    pendingBonuses_.erase(pendingBonuses_.begin());
    testEnd();
    return true;
}

Passage BoardGame::advance(std::int64_t atMs) {
    Passage passage;
    if (atMs <= nowMs_) return passage;
    const End before = end_;
    // Landings come before the clock, so a board they block ends as Blocked even when the time
    // runs out in the same call.
    passage.landings = landBonuses(atMs);
    if (modeRules().clock == Clock::Countdown && !over()) {
        // Taken from the absolute time, not added up, so a long step loses no ticks. With a length
        // of 120, 119999 ms gives 119 and play goes on; 120000 ms ends it.
        const auto whole = static_cast<std::uint64_t>(atMs / 1000);
        if (whole >= clockLength_) {
            clockElapsed_ = clockLength_;
            end_ = End::TimeUp;
        } else {
            clockElapsed_ = static_cast<std::uint32_t>(whole);
        }
    }
    nowMs_ = atMs;
    if (end_ != before) passage.end = end_;
    return passage;
}

Passage BoardGame::settle() {
    Passage passage;
    const End before = end_;
    // Time moves up to the last set due, so that landBonuses takes them all, even in a game
    // already over.
    if (!pendingBonuses_.empty()) nowMs_ = std::max(nowMs_, pendingBonuses_.back().landsAtMs);
    passage.landings = landBonuses(nowMs_);
    if (modeRules().clock == Clock::Countdown && !over()) {
        clockElapsed_ = clockLength_;
        nowMs_ = std::max(nowMs_, static_cast<std::int64_t>(clockLength_) * 1000);
        end_ = End::TimeUp;
    }
    if (end_ != before) passage.end = end_;
    return passage;
}

Placement BoardGame::place(int slot, int index, std::int64_t atMs) {
    Placement move = drop(slot, index, atMs);
    if (!move.placed()) return move;
    // Delivery comes before the bonus because both draw random numbers; the other order would
    // break replays.
    if (const auto delivery = deliverIfEmpty()) {
        move.delivered = true;
        move.delivery = *delivery;
    }
    if (const auto bonus = winBonus(atMs)) {
        move.bonusWon = true;
        move.bonus = *bonus;
    }
    // Read again, since the delivery's own test may have ended the game after drop filled this in.
    move.end = end_;
    return move;
}

Placement BoardGame::drop(int slot, int index, std::int64_t atMs) {
    Placement move;
    // Tested before advance, so this refusal changes nothing at all. A move at the same time as
    // the last one is allowed.
    if (atMs < nowMs_) {
        move.refusal = Refusal::TimeBackwards;
        return move;
    }
    advance(atMs);
    // trayCount_ serves as the "not found" value for the slot search.
    std::size_t waiting = trayCount_;
    for (std::size_t i = 0; i < trayCount_; ++i)
        if (rules::slotOf(tray_[i]) == slot) waiting = i;
    if (over())
        move.refusal = Refusal::GameOver;
    else if (waiting == trayCount_)
        move.refusal = Refusal::EmptySlot;
    else if (index < 0 || index >= bits::kCellCount)
        move.refusal = Refusal::OffBoard;
    // The id is reported for refused moves too, as long as a piece waits in the slot.
    if (waiting < trayCount_) move.id = static_cast<int>(tray_[waiting] & 0xFF);
    const bits::Board squares = move.refusal == Refusal::None ? bits::pieceAt(move.id, index) : 0;
    // pieceAt gives 0 when a square would lie off the board, so both causes end up as DoesNotFit.
    if (move.refusal == Refusal::None && (squares == 0 || (squares & occupied_) != 0))
        move.refusal = Refusal::DoesNotFit;
    if (!move.placed()) return move;

    // The piece goes in; its slot empties.
    for (const rules::Square& s : rules::squaresOf(move.id)) {
        // A column is 10 cells, so from index 34 a square at dx 1, dy 2 lies on 34 + 10 + 2 = 46.
        const int taken = index + rules::kRows * s.dx + s.dy;
        move.cells[move.squareCount++] = taken;
        pieces_[taken] = static_cast<std::uint8_t>(move.id);
    }
    occupied_ |= squares;
    // Closes the gap by moving later offers down, which keeps them in order; tray() and testEnd
    // read only the first trayCount_ entries.
    std::copy(tray_.begin() + static_cast<std::ptrdiff_t>(waiting) + 1,
              tray_.begin() + static_cast<std::ptrdiff_t>(trayCount_),
              tray_.begin() + static_cast<std::ptrdiff_t>(waiting));
    --trayCount_;
    move.squarePoints = static_cast<unsigned>(move.squareCount);

    // Full lines clear at once, columns first; the n-th line of a move earns 10 n points.
    const bits::Lines lines = bits::fullLines(occupied_);
    for (int column = 0; column < rules::kColumns; ++column)
        if ((lines.columns & (1u << column)) != 0) move.lines[move.lineCount++] = {true, column, 0};
    for (int row = 0; row < rules::kRows; ++row)
        if ((lines.rows & (1u << row)) != 0) move.lines[move.lineCount++] = {false, row, 0};
    // These add up to linePoints: three lines give 10 + 20 + 30 = 60.
    for (int k = 0; k < move.lineCount; ++k)
        move.lines[k].points = 10 * static_cast<unsigned>(k + 1);
    move.linePoints = rules::linePoints(move.lineCount);
    // One mask clears columns and rows together, so a cell where two full lines cross counts for
    // both.
    occupied_ &= ~lines.cells;
    if (modeRules().clock == Clock::Countdown) {
        // Three lines win 1 + 2 + 3 = 6 seconds. The clock was already tested in advance, so they
        // cannot revive a game whose time is up.
        move.secondsWon = rules::triangle(move.lineCount);
        clockLength_ = addCapped(clockLength_, move.secondsWon);
    }
    score_ = addCapped(score_, move.points());

    // Must follow the clearing, which may make room for the waiting pieces. After the last piece
    // it does nothing, and deliverIfEmpty tests the new offers instead.
    testEnd();
    move.end = end_;
    return move;
}

std::optional<Delivery> BoardGame::deliverIfEmpty() {
    if (trayCount_ != 0) return std::nullopt;
    Delivery delivery;
    deliver(delivery);
    testEnd();
    return delivery;
}

std::optional<Bonus> BoardGame::winBonus(std::int64_t atMs) {
    // Counted after lines have cleared. Returning before the draw matters: a move without a bonus
    // must not use up a random number.
    if (!modeRules().bonusBlocks || bits::count(occupied_) > kFewCellsLeft) return std::nullopt;
    Bonus bonus;
    const auto shuffled = rules::cellPermutation(random_());
    std::copy_n(shuffled.begin(), kBonusCells, bonus.cells.begin());
    bonus.landsAtMs = atMs + kBonusLandingMs;
    pendingBonuses_.push_back(bonus);
    // Goes straight to the score; Placement::points() leaves it out.
    score_ = addCapped(score_, kBonusPoints);
    return bonus;
}

const char* endName(End end) {
    switch (end) {
        case End::None:
            return "none";
        case End::Blocked:
            return "blocked";
        case End::TimeUp:
            return "time_up";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

const char* refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "played";
        case Refusal::GameOver:
            return "the game is over";
        case Refusal::EmptySlot:
            return "no piece waits in that slot";
        case Refusal::OffBoard:
            return "the cell is not on the board";
        case Refusal::DoesNotFit:
            return "the piece does not fit there";
        case Refusal::TimeBackwards:
            return "its time is before the previous move's";
    }
    return "";
}

}  // namespace quorvex::model
