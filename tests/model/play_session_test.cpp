// The play session without the engine: games of each mode against their ends and records, a game
// resumed midway against the same game played through, stored records that cannot be replayed,
// the clock waiting at a bonus landing, and the run's sequence handed from game to game.
#include "core/PlaySession.h"

// standard library
#include <optional>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardRules.h"
#include "core/GameRecordFile.h"

// tests
#include "../GoldenGames.h"

namespace quorvex::model {
namespace {

constexpr std::int64_t kMoveGapMs = 700;

// The first placement that fits, trying the slots in order and the cells in index order.
std::optional<std::pair<int, int>> firstFit(const BoardGame& game) {
    for (unsigned code : game.tray())
        for (int index = 0; index < 100; ++index) {
            const bits::Board squares = bits::pieceAt(static_cast<int>(code & 0xFF), index);
            if (squares != 0 && (squares & game.occupied()) == 0)
                return std::pair{rules::slotOf(code), index};
        }
    return std::nullopt;
}

// Plays up to moves first-fit moves (all of them for -1), gapMs apart, time play's clock ticking
// between them; returns the moves played.
int playOn(PlaySession& session, int moves, std::int64_t gapMs = kMoveGapMs) {
    int played = 0;
    while (!session.over() && played != moves) {
        const std::int64_t at = session.timeMs() + gapMs;
        while (session.game().modeRules().clock == Clock::Countdown && !session.over() &&
               1000 * (std::int64_t{session.game().clockElapsed()} + 1) <= at)
            session.tick();
        if (session.over()) break;
        const auto fit = firstFit(session.game());
        if (!fit) break;
        EXPECT_TRUE(session.place(fit->first, fit->second, at).move.placed());
        while (session.landBonus()) {
        }
        ++played;
    }
    return played;
}

// --- games against their ends ------------------------------------------------------------------

struct GameCase {
    Mode mode;
    std::uint32_t seed;
    std::uint64_t drawsBefore;
    std::int64_t gapMs;  // between moves
    End why;
};

class SessionGames : public ::testing::TestWithParam<GameCase> {};

// A finished game's record replays through the model alone to the session's end and score: the
// record is the game.
TEST_P(SessionGames, EndWithARecordThatReplaysToThem) {
    const GameCase& c = GetParam();
    PlaySession session(c.mode, {c.seed, c.drawsBefore});
    const int played = playOn(session, -1, c.gapMs);
    const std::optional<Ended> end = session.ended();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->why, c.why);
    EXPECT_EQ(end->score, session.score());
    EXPECT_GT(end->score, 0u);
    EXPECT_EQ(end->record.mode, c.mode);
    EXPECT_EQ(end->record.seed, c.seed);
    EXPECT_EQ(end->record.drawsBefore, c.drawsBefore);
    EXPECT_FALSE(end->record.start);
    EXPECT_EQ(static_cast<int>(end->record.moves.size()), played);
    ASSERT_EQ(end->record.score, end->score);
    const Replay replayed = replay(end->record);
    ASSERT_TRUE(replayed.replayed()) << refusalText(replayed.refusal);
    EXPECT_EQ(replayed.game->score(), end->score);
    EXPECT_EQ(replayed.game->end(), end->why);
    EXPECT_EQ(replayed.played, played);
}

INSTANTIATE_TEST_SUITE_P(Session, SessionGames,
                         ::testing::Values(GameCase{Mode::TimePlay, 7, 0, 9000, End::TimeUp},
                                           GameCase{Mode::TimePlay, 8, 0, 300, End::Blocked},
                                           GameCase{Mode::OnePlayer, 7, 0, 700, End::Blocked},
                                           GameCase{Mode::OnePlayer, 2024, 5131, 700, End::Blocked},
                                           GameCase{Mode::HardMode, 7, 0, 700, End::Blocked},
                                           GameCase{Mode::HardMode, 31, 90, 2500, End::Blocked}));

// The board's golden games, each a seed and its moves: the session scores them as the board does
// and records exactly those moves.
class SessionGolden : public ::testing::TestWithParam<quorvex::testing::GoldenGame> {};

TEST_P(SessionGolden, ScoresAndRecordsTheMoves) {
    const auto& golden = GetParam();
    const auto mode = static_cast<Mode>(golden.playType);
    PlaySession session(mode, {golden.seed, 0});
    std::int64_t at = 0;
    for (const auto& move : golden.moves) {
        at += kMoveGapMs;
        ASSERT_TRUE(session.place(move.slot, move.column * 10 + move.row, at).move.placed());
    }
    EXPECT_EQ(session.score(), golden.score);
    EXPECT_EQ(std::vector<unsigned>(session.game().tray().begin(), session.game().tray().end()),
              golden.tray);
    ASSERT_EQ(session.record().moves.size(), golden.moves.size());
    for (std::size_t i = 0; i < golden.moves.size(); ++i) {
        const RecordedMove& recorded = session.record().moves[i];
        EXPECT_EQ(recorded.slot, golden.moves[i].slot);
        EXPECT_EQ(recorded.column, golden.moves[i].column);
        EXPECT_EQ(recorded.row, golden.moves[i].row);
    }
    EXPECT_FALSE(session.ended()) << "the golden games stop before their end";
}

INSTANTIATE_TEST_SUITE_P(Session, SessionGolden,
                         ::testing::ValuesIn(quorvex::testing::kGoldenGames),
                         [](const auto& test) { return test.param.name; });

// A refused move is not recorded.
TEST(PlaySession, RecordsOnlyPlacedMoves) {
    PlaySession session(Mode::OnePlayer, {3, 0});
    EXPECT_EQ(session.place(0, 100, 10).move.refusal, Refusal::OffBoard);
    EXPECT_TRUE(session.record().moves.empty());
    EXPECT_EQ(session.score(), 0u);
}

// --- resuming ------------------------------------------------------------------------------------

struct ResumeCase {
    Mode mode;
    std::uint32_t seed;
    int movesBefore;  // played before the game is stored and taken up
};

class SessionResume : public ::testing::TestWithParam<ResumeCase> {};

// A game stored midway and taken up, from a run whose sequence stands elsewhere, ends as the same
// game played through: the same score, end and record, from the deal.
TEST_P(SessionResume, EqualsTheGamePlayedThrough) {
    const ResumeCase& c = GetParam();
    PlaySession through(c.mode, {c.seed, 0});
    playOn(through, -1);

    PlaySession first(c.mode, {c.seed, 0});
    ASSERT_EQ(playOn(first, c.movesBefore), c.movesBefore);
    const Snapshot stored = first.snapshot();
    std::optional<PlaySession> resumed =
        PlaySession::resume(c.mode, stored.position, stored.record, {999, 12});
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(resumed->verifiable());
    EXPECT_EQ(resumed->game().position(), first.game().position());
    EXPECT_EQ(resumed->sequence(), first.sequence()) << "the game's own numbers go on";
    playOn(*resumed, -1);

    const auto a = through.ended(), b = resumed->ended();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->why, a->why);
    EXPECT_EQ(b->score, a->score);
    EXPECT_EQ(gameRecordJson(b->record), gameRecordJson(a->record));
}

INSTANTIATE_TEST_SUITE_P(Session, SessionResume,
                         ::testing::Values(ResumeCase{Mode::OnePlayer, 5, 0},
                                           ResumeCase{Mode::OnePlayer, 5, 9},
                                           ResumeCase{Mode::HardMode, 11, 1},
                                           ResumeCase{Mode::HardMode, 11, 14}));

// A dealt game deals as its seed's sequence from the start, whatever the run's sequence, and its
// record names the deal. Stored midway in the file form and taken up, it keeps the id and ends as
// the game played through, with a version-3 record.
TEST(PlaySession, ADealtGameDealsFromItsSeedAndKeepsItsIdThroughAResume) {
    const Deal deal{"k3Jq-9x_Zr", 4099};
    for (const Mode mode : {Mode::TimePlay, Mode::OnePlayer, Mode::HardMode}) {
        PlaySession dealt(mode, deal);
        EXPECT_EQ(dealt.record().gameId, deal.gameId);
        EXPECT_EQ(dealt.record().seed, deal.seed);
        EXPECT_EQ(dealt.record().drawsBefore, 0u);
        const PlaySession local(mode, SequencePoint{deal.seed, 0});
        EXPECT_EQ(dealt.game().position(), local.game().position()) << "the seed's own deal";

        PlaySession through(mode, deal);
        playOn(through, -1);
        ASSERT_GE(playOn(dealt, 4), 1);
        const Snapshot stored = dealt.snapshot();
        std::string error;
        const std::optional<GameRecord> read =
            parseGameRecord(gameRecordJson(stored.record), error);
        ASSERT_TRUE(read) << error;
        std::optional<PlaySession> resumed =
            PlaySession::resume(mode, stored.position, read, {77, 3});
        ASSERT_TRUE(resumed);
        EXPECT_EQ(resumed->record().gameId, deal.gameId);
        playOn(*resumed, -1);
        const auto a = through.ended(), b = resumed->ended();
        ASSERT_TRUE(a && b) << rulesOf(mode).name;
        const std::string json = gameRecordJson(b->record);
        EXPECT_EQ(json, gameRecordJson(a->record));
        EXPECT_NE(json.find("\"version\":3"), std::string::npos) << json;
        EXPECT_NE(json.find("\"game_id\":\"k3Jq-9x_Zr\""), std::string::npos) << json;
    }
}

// What a stored record can be instead of the game's: none, damaged, another game's, another
// mode's.
struct StoredRecordCase {
    const char* name;
    std::optional<GameRecord> (*spoil)(GameRecord record);
};

const StoredRecordCase kSpoiledRecords[] = {
    {"Missing", [](GameRecord) -> std::optional<GameRecord> { return std::nullopt; }},
    {"MoveOffTheBoard",
     [](GameRecord r) -> std::optional<GameRecord> {
         r.moves[1].column = 12;
         return r;
     }},
    {"MoveElsewhere",
     [](GameRecord r) -> std::optional<GameRecord> {
         r.moves.pop_back();
         return r;
     }},
    {"OtherSeed",
     [](GameRecord r) -> std::optional<GameRecord> {
         ++r.seed;
         return r;
     }},
    {"OtherMode",
     [](GameRecord r) -> std::optional<GameRecord> {
         r.mode = Mode::HardMode;
         return r;
     }},
};

class SessionSpoiledRecord : public ::testing::TestWithParam<StoredRecordCase> {};

// The stored position is taken up as it stands, dealing from the run's sequence, and the record
// starts there: it is not one the service verifies, and the game plays on.
TEST_P(SessionSpoiledRecord, ResumesTheStoredPositionUnverifiable) {
    PlaySession first(Mode::OnePlayer, {21, 0});
    ASSERT_EQ(playOn(first, 6), 6);
    const Snapshot stored = first.snapshot();
    const SequencePoint next{77, 40};
    std::optional<PlaySession> resumed = PlaySession::resume(Mode::OnePlayer, stored.position,
                                                             GetParam().spoil(stored.record), next);
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(resumed->verifiable());
    EXPECT_EQ(resumed->game().position(), stored.position);
    ASSERT_TRUE(resumed->record().start);
    EXPECT_EQ(*resumed->record().start, stored.position);
    EXPECT_EQ(resumed->record().seed, next.seed);
    EXPECT_EQ(resumed->record().drawsBefore, next.drawn);
    EXPECT_TRUE(resumed->record().moves.empty());
    EXPECT_EQ(playOn(*resumed, 3), 3) << "it still plays";
    ASSERT_EQ(resumed->record().moves.size(), 3u);
    GameRecord claimed = resumed->record();
    claimed.score = resumed->score();
    EXPECT_TRUE(replay(claimed).replayed()) << "from where it was taken up";
}

INSTANTIATE_TEST_SUITE_P(Session, SessionSpoiledRecord, ::testing::ValuesIn(kSpoiledRecords),
                         [](const auto& test) { return test.param.name; });

// A stored game whose tray is empty (one kept before this session) deals a delivery at once,
// and the record's start holds it, counted in draws_before.
TEST(PlaySession, UnverifiableResumeCountsItsDeliveryInItsStart) {
    Position stored;
    stored.cells.fill(kEmptyCell);
    stored.score = 40;
    const std::optional<PlaySession> resumed =
        PlaySession::resume(Mode::OnePlayer, stored, std::nullopt, {5, 3});
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->game().tray().size(), 3u);
    EXPECT_EQ(resumed->record().start->tray.size(), 3u);
    EXPECT_EQ(resumed->record().drawsBefore, resumed->sequence().drawn);
    EXPECT_GT(resumed->sequence().drawn, 3u);
}

TEST(PlaySession, RefusesAStoredPositionNoGameCanBeIn) {
    Position stored;
    stored.cells.fill(33);
    EXPECT_FALSE(PlaySession::resume(Mode::OnePlayer, stored, std::nullopt, {}));
}

// --- the clock and the bonus -------------------------------------------------------------------

// Hard mode: a move made before the screen landed the bonus blocks is timed before their landing,
// however late it came, so that its replay has the board the player saw; a stored game with
// blocks still due takes them up landed.
TEST(PlaySession, ClockWaitsAtABonusLandingUntilItLands) {
    // Nine single squares along the bottom row, and two single squares waiting: the first one
    // clears the row and leaves the board empty.
    Position fewCells;
    fewCells.cells.fill(kEmptyCell);
    for (int column = 0; column < 9; ++column) fewCells.cells[column * 10] = 0;
    fewCells.tray = {rules::kSlotBits[0], rules::kSlotBits[1]};
    std::optional<PlaySession> session =
        PlaySession::resume(Mode::HardMode, fewCells, std::nullopt, {11, 0});
    ASSERT_TRUE(session);
    const Placed won = session->place(0, 90, 300);
    ASSERT_TRUE(won.move.bonusWon);
    EXPECT_EQ(won.scoreBeforeBonus, 11u);
    EXPECT_EQ(won.score, 11u + kBonusPoints);
    const std::int64_t landing = won.move.bonus.landsAtMs;
    EXPECT_EQ(landing, 300 + kBonusLandingMs);
    const Position positionWithBlocksDue = session->game().position();
    const GameRecord recordWithBlocksDue = session->snapshot().record;

    // The board is nearly empty still: this move wins a second set.
    ASSERT_TRUE(session->place(1, 99, landing + 5000).move.bonusWon);
    EXPECT_EQ(session->record().moves.back().timeMs, landing - 1);
    EXPECT_EQ(session->game().bonusesDue(), 2) << "nothing landed by the late move";
    EXPECT_TRUE(session->landBonus());
    EXPECT_EQ(session->timeMs(), landing);
    EXPECT_EQ(session->game().bonusesDue(), 1);
    EXPECT_TRUE(session->landBonus());
    EXPECT_FALSE(session->landBonus());

    const Replay replayed = replay(session->record());
    ASSERT_TRUE(replayed.replayed());
    EXPECT_EQ(replayed.game->position(), session->game().position());

    const auto resumed =
        PlaySession::resume(Mode::HardMode, positionWithBlocksDue, recordWithBlocksDue, {});
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->record().moves.size(), 1u) << "taken up as its record";
    EXPECT_EQ(resumed->game().bonusesDue(), 0);
    EXPECT_EQ(resumed->timeMs(), landing);
    EXPECT_EQ(bits::count(resumed->game().occupied()), kBonusCells);
}

// Moves come on the game's clock: a time before the previous move's is taken as that one's.
TEST(PlaySession, TimesNeverGoBack) {
    PlaySession session(Mode::OnePlayer, {9, 0});
    for (std::int64_t at : {500, 200, 900}) {
        const auto fit = firstFit(session.game());
        ASSERT_TRUE(fit);
        ASSERT_TRUE(session.place(fit->first, fit->second, at).move.placed());
    }
    const auto& moves = session.record().moves;
    EXPECT_EQ(moves[0].timeMs, 500);
    EXPECT_EQ(moves[1].timeMs, 500);
    EXPECT_EQ(moves[2].timeMs, 900);
}

// Time play's clock runs by ticks; the game ends when it runs out.
TEST(PlaySession, TimePlayEndsWhenItsClockRunsOut) {
    PlaySession session(Mode::TimePlay, {4, 0});
    Passage last;
    for (unsigned s = 0; s < kTimePlaySeconds; ++s) last = session.tick();
    EXPECT_EQ(last.end, End::TimeUp);
    ASSERT_TRUE(session.ended());
    EXPECT_EQ(session.ended()->why, End::TimeUp);
    EXPECT_EQ(session.timeMs(), 1000 * std::int64_t{kTimePlaySeconds});
}

// --- the run's sequence --------------------------------------------------------------------------

// A game takes the run's numbers from where the games before it left them and hands back where
// they stand: the next game deals what one generator of the run's seed, drawn in turn, gives.
TEST(PlaySession, HandsTheRunsSequenceOnToTheNextGame) {
    PlaySession first(Mode::HardMode, {2024, 0});
    playOn(first, 5);
    const SequencePoint next = first.sequence();

    std::mt19937 run(2024);
    std::uint64_t drawn = 0;
    const BoardGame::RandomSource source = [&] {
        ++drawn;
        return static_cast<std::uint32_t>(run());
    };
    BoardGame same(Mode::HardMode, source);
    Replay played;
    playMoves(same, first.record().moves, played);
    ASSERT_EQ(played.played, 5);
    EXPECT_EQ(next, (SequencePoint{2024, drawn}));
    EXPECT_EQ(PlaySession(Mode::OnePlayer, next).game().position(),
              BoardGame(Mode::OnePlayer, source).position());
}

}  // namespace
}  // namespace quorvex::model
