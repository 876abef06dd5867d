// Recorded games: a game played through the model and recorded replays to the same end, its
// file reads back as written, and a file that is not a game says what is wrong with it.
#include "core/GameRecord.h"

// standard library
#include <optional>
#include <random>
#include <string>
#include <tuple>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardRules.h"
#include "core/GameRecordFile.h"

namespace quorvex::model {
namespace {

// Plays a game with the first fitting placement of a random slot, recording every move.
struct Played {
    // The moves and the score reach a test through this record; the fields below keep the end
    // state directly, so a replay is compared with the game as played and not with what the record
    // claims.
    GameRecord record;
    std::uint32_t score = 0;
    // Indexed as column * 10 + row, the numbering that place() takes and cellCode() reads.
    std::array<int, 100> cells{};
    End end = End::None;
};

// Two generators run side by side: one deals the game's pieces, the other stands in for the
// player. The same mode, seed and drawsBefore give the same moves, so a failing case can be run
// again as it was.
Played playAndRecord(Mode mode, std::uint32_t seed, std::uint64_t drawsBefore) {
    Played played;
    played.record.mode = mode;
    played.record.seed = seed;
    played.record.drawsBefore = drawsBefore;
    // Declared before the game because the game's source holds it by reference: each number the
    // game asks for advances this one generator, which has to outlive the game.
    std::mt19937 generator = recordGenerator(seed, drawsBefore);
    BoardGame game(mode, [&] { return static_cast<std::uint32_t>(generator()); });
    // The player's choices come from a generator of their own. Drawing them from the game's would
    // use up numbers between deliveries, and a replay, which has no player drawing, would then
    // deal other pieces.
    std::mt19937 player(seed + 1);
    std::int64_t ms = 0;
    while (!game.over()) {
        // Time moves on by 100 to 2500 ms each round, even when the chosen piece fits nowhere and
        // no move is recorded, so the recorded times strictly rise.
        ms += std::uniform_int_distribution<int>(100, 2500)(player);
        // The tray is indexed by position, but a move names its slot, so the slot is taken from
        // the piece's code. The two can differ once a piece has been played and the tray is
        // shorter.
        const int slot = rules::slotOf(game.tray()[player() % game.tray().size()]);
        // Cells are tried in index order and a refused attempt leaves nothing in the record. If
        // all 100 refuse, the outer loop goes round again with a new time and another random pick.
        for (int index = 0; index < 100; ++index)
            if (game.place(slot, index, ms).placed()) {
                // The index is split into column and row: 37 becomes column 3, row 7.
                played.record.moves.push_back({slot, index / 10, index % 10, ms});
                break;
            }
    }
    // The score, cells and end are read after settling, since they are to match the end state of a
    // replay. Reading them earlier could miss whatever settling still changes.
    game.settle();
    played.score = game.score();
    for (int i = 0; i < 100; ++i) played.cells[i] = game.cellCode(i);
    played.end = game.end();
    played.record.score = played.score;
    return played;
}

// A dealt game (no numbers passed over) is written as version 3 with its id; one that starts
// further into its numbers as version 2, which holds them; both read back to the same game.
TEST(GameRecord, ReplaysThroughItsFileToTheSameEnd) {
    // Three modes by three starting points make nine games. Only the start at 0 can be written as
    // version 3; 1 is the nearest start that cannot.
    for (Mode mode : {Mode::TimePlay, Mode::OnePlayer, Mode::HardMode})
        for (std::uint64_t drawsBefore : {0u, 1u, 12345u}) {
            Played played = playAndRecord(mode, 42, drawsBefore);
            // The id is set on version 2 games as well, so the check on gameId below covers both
            // forms.
            played.record.gameId = "dealt-" + std::to_string(drawsBefore);
            const std::string written = gameRecordJson(played.record);
            // The opening brace in the searched text ties the version to the start of an object,
            // and the missing spaces are part of what is expected.
            EXPECT_NE(written.find(drawsBefore == 0 ? R"({"version":3,)" : R"({"version":2,)"),
                      std::string::npos)
                << written;
            // Compares two truths: the key is absent exactly when no numbers were passed over.
            EXPECT_EQ(written.find("draws_before") == std::string::npos, drawsBefore == 0);
            std::string error;
            const auto read = parseGameRecord(written, error);
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(read->drawsBefore, drawsBefore);
            EXPECT_EQ(read->gameId, played.record.gameId);
            EXPECT_EQ(read->score, played.score);
            // The record read from the file is replayed, not the one in memory, so a move or
            // setting lost in writing or reading shows up as a different game.
            const Replay replayed = replay(*read);
            ASSERT_TRUE(replayed.replayed()) << refusalText(replayed.refusal);
            EXPECT_EQ(replayed.played, static_cast<int>(played.record.moves.size()));
            EXPECT_EQ(replayed.game->score(), played.score);
            EXPECT_EQ(replayed.game->end(), played.end);
            // Stops at the first cell that differs; one wrong placement would otherwise report a
            // long run of cells.
            for (int i = 0; i < 100; ++i) ASSERT_EQ(replayed.game->cellCode(i), played.cells[i]);
        }
}

// Guards the draw count itself: starting a single number later, at 101 instead of 100, has to
// matter. The game is looked at only if the replay ran through, as the left side of the condition
// is tested first.
TEST(GameRecord, OtherNumbersDoNotReplayTheGame) {
    const Played played = playAndRecord(Mode::OnePlayer, 7, 100);
    GameRecord shifted = played.record;
    shifted.drawsBefore = 101;
    const Replay replayed = replay(shifted);
    // Other pieces are dealt: some move soon finds no piece of its kind, or the game differs.
    EXPECT_TRUE(!replayed.replayed() || replayed.game->score() != played.score);
}

// Files of the first version, with a list of move objects, are still read: to the same game.
TEST(GameRecordFile, AVersionOneFileReadsToTheSameGame) {
    Played played = playAndRecord(Mode::HardMode, 5, 77);
    // Added after the game has ended, so this record is no longer a playable game. The test
    // therefore compares moves field by field and never replays them.
    played.record.moves.push_back({2, -1, 10, 9007199254740992});  // the extremes of the ranges
    std::string objects;
    // The version 1 text is put together by hand, because the writer turns this game into version
    // 2, as checked below. A comma goes before each object but the first, which is told by the
    // text still being empty.
    for (const RecordedMove& m : played.record.moves)
        objects += std::string(objects.empty() ? "" : ",") + R"({"slot": )" +
                   std::to_string(m.slot) + R"(, "column": )" + std::to_string(m.column) +
                   R"(, "row": )" + std::to_string(m.row) + R"(, "time_ms": )" +
                   std::to_string(m.timeMs) + "}";
    std::string error;
    const auto first = parseGameRecord(
        R"({"version": 1, "mode": "hard_mode", "seed": 5, "draws_before": 77, "moves": [)" +
            objects + "]}",
        error);
    ASSERT_TRUE(first) << error;
    const std::string written = gameRecordJson(*first);
    EXPECT_NE(written.find(R"("version":2,)"), std::string::npos) << written;
    // The leading space and the closing quote pin this down as the whole last move of the text,
    // with nothing cut from its front or following it.
    EXPECT_NE(written.find(R"( 2,-1,10,9007199254740992")"), std::string::npos) << written;
    const auto second = parseGameRecord(written, error);
    ASSERT_TRUE(second) << error;
    // Both readings, from the list of objects and from the rewritten text, must give the moves
    // that were recorded. The sizes are asserted first because the loop indexes both lists.
    for (const auto* read : {&*first, &*second}) {
        ASSERT_EQ(read->moves.size(), played.record.moves.size());
        for (std::size_t i = 0; i < read->moves.size(); ++i) {
            const RecordedMove &a = read->moves[i], &b = played.record.moves[i];
            EXPECT_EQ(std::tie(a.slot, a.column, a.row, a.timeMs),
                      std::tie(b.slot, b.column, b.row, b.timeMs))
                << "move " << i + 1;
        }
    }
}

TEST(GameRecord, StopsAtTheFirstMoveThatCannotBePlayed) {
    Played played = playAndRecord(Mode::OnePlayer, 3, 0);
    // Makes sure that the third move, changed below, exists and that at least one more follows it,
    // so the replay has something left to stop before.
    ASSERT_GT(played.record.moves.size(), 3u);
    played.record.moves[2].column = played.record.moves[1].column;  // onto the previous piece
    played.record.moves[2].row = played.record.moves[1].row;
    const Replay replayed = replay(played.record);
    // Moves 0 and 1 are played and the one at index 2 is refused, so the count is 2 while the
    // JSON, counting from 1, names move 3.
    EXPECT_EQ(replayed.played, 2);
    EXPECT_EQ(replayed.refusal, Refusal::DoesNotFit);
    const std::string json = replayJson(played.record, replayed);
    EXPECT_NE(json.find(R"("refused":{"move":3,)"), std::string::npos) << json;
}

TEST(GameRecord, AResumedGameStartsFromItsPosition) {
    GameRecord record;
    record.mode = Mode::OnePlayer;
    record.start.emplace();
    // Cells need the empty code: 0 is the code of a piece, so a board of zeros would be a full
    // one.
    record.start->cells.fill(kEmptyCell);
    for (int row = 0; row < 9; ++row) record.start->cells[row] = 3;  // column 0 but its top
    // The tray's one piece is a single square. Placed at column 0, row 9, it fills the gap left at
    // index 9 and completes the column.
    record.start->tray = {0x2000};
    record.start->score = 500;
    record.moves = {{0, 0, 9, 0}};
    std::string error;
    const auto read = parseGameRecord(gameRecordJson(record), error);
    ASSERT_TRUE(read) << error;
    const Replay replayed = replay(*read);
    ASSERT_TRUE(replayed.replayed());
    // The score goes on from the stored 500: the placement and its line add 11.
    EXPECT_EQ(replayed.game->score(), 511u);
    EXPECT_EQ(replayed.lines, 1);
    // The only piece has been played, which leaves the tray empty and brings the next three.
    EXPECT_EQ(replayed.game->tray().size(), 3u);  // a new delivery
}

TEST(GameRecordFile, SaysWhatIsWrongWithAFileThatIsNotAGame) {
    // A valid list shared by the cases whose fault lies elsewhere, so that the moves cannot be
    // what the file is refused for. A text without a version is read as version 1, which takes
    // this form.
    const std::string moves = R"("moves": [{"slot": 0, "column": 1, "row": 2, "time_ms": 0}])";
    const struct {
        // The problem is a fragment to be found in the message, not the whole message, so wording
        // around it may change without touching the table.
        std::string text, problem;
    } cases[] = {
        {"", "not JSON: it is empty"},
        {"[1, 2]", "top level is not an object"},
        {R"({"seed": 1, )" + moves + "}", "\"mode\""},
        {R"({"mode": "two_player", "seed": 1, )" + moves + "}", "\"mode\""},
        {R"({"mode": "one_player", )" + moves + "}", "\"seed\" is missing"},
        {R"({"mode": "one_player", "seed": -1, )" + moves + "}", "\"seed\" is -1"},
        {R"({"mode": "one_player", "seed": 4294967296, )" + moves + "}", "\"seed\""},
        {R"({"mode": "one_player", "seed": 1.5, )" + moves + "}", "not a whole number"},
        {R"({"mode": "one_player", "seed": 1})", "\"moves\" is not a list"},
        {R"({"mode": "one_player", "seed": 1, "moves": [3]})", "move 1: not an object"},
        {R"({"mode": "one_player", "seed": 1, "moves": [{"slot": 0, "column": 1, "row": 2}]})",
         "move 1: \"time_ms\" is missing"},
        {R"({"mode": "one_player", "seed": 1, "moves": [{"slot": 0, "column": 1, "row": 2,
            "time_ms": -5}]})",
         "\"time_ms\" is -5"},
        {R"({"mode": "one_player", "seed": 1, "version": 4, )" + moves + "}", "\"version\""},
        {R"({"mode": "one_player", "seed": 1, "version": 0, )" + moves + "}", "\"version\""},
        // Version 2's moves: one text of "slot,column,row,time_ms", one space apart.
        {R"({"version": 2, "mode": "one_player", "seed": 1, )" + moves + "}",
         "\"moves\" is not a text"},
        {R"({"version": 1, "mode": "one_player", "seed": 1, "moves": "0,1,2,0"})",
         "\"moves\" is not a list"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2"})",
         "move 1: not four whole numbers"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2,0,5"})",
         "move 2: not after one space"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2,0  1,1,1,9"})",
         "move 2: not four whole numbers"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2,0 "})",
         "move 2: not four whole numbers"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,+1,2,0"})",
         "move 1: not four whole numbers"},
        // A minus sign goes before a column or a row only.
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2,0 1,1,2,-3"})",
         "move 2: not four whole numbers"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "-1,0,0,0"})",
         "move 1: not four whole numbers"},
        // Nor is a slot negative in version 1, which holds the games version 2 holds.
        {R"({"mode": "one_player", "seed": 1, "moves": [{"slot": -1, "column": 1, "row": 2,
            "time_ms": 0}]})",
         "move 1: \"slot\" is -1"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,2147483648,2,0"})",
         "move 1: 2147483648 is not within"},
        {R"({"version": 2, "mode": "one_player", "seed": 1, "moves": "0,1,2,99999999999999999999"})",
         "move 1: not four whole numbers"},
        {R"({"mode": "one_player", "seed": 1, "draws_before": -1, )" + moves + "}",
         "\"draws_before\""},
        // Passing over more numbers would let a file keep its replay busy for long.
        {R"({"mode": "one_player", "seed": 1, "draws_before": 100000001, )" + moves + "}",
         "not within 0 to 100000000"},
        {R"({"mode": "one_player", "seed": 1, "score": "12", )" + moves + "}", "\"score\""},
        {R"({"mode": "one_player", "seed": 1, "start": 5, )" + moves + "}", "\"start\""},
        {R"({"mode": "one_player", "seed": 1, "start": {"board": [20], "tray": [], "score": 0},
            )" +
             moves + "}",
         "list of 100 cell codes"},
        {R"({"mode": "one_player", "seed": 1, "seed": 2, )" + moves + "}", "not JSON"},
    };
    for (const auto& c : cases) {
        // A fresh text for each case, so a message left by the case before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(parseGameRecord(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " -> " << error;
    }
}

// Version 3 holds a dealt game: its id, its seed, its moves as version 2 has them, and nothing
// that would let a file choose where the game's numbers start.
TEST(GameRecordFile, AVersionThreeFileHoldsADealtGame) {
    // Left open after its last comma: each case adds its own keys and the closing brace. The seed
    // is the largest that 32 bits hold; one more is refused in the table above.
    const std::string head = R"({"version": 3, "mode": "time_play", "seed": 4294967295, )";
    const std::string moves = R"("moves": "0,1,2,0 1,-1,10,90")";
    // An empty problem marks a file that must read. Only then does gameId count, and no value
    // there means that the record must have no id. Ids of 64 and 65 characters stand on either
    // side of the length limit.
    const struct {
        std::string text;
        std::optional<std::string> gameId;  // when the file reads
        std::string problem;                // when it does not
    } cases[] = {
        {head + R"("game_id": "Az09-_xY", )" + moves + R"(, "score": 3})", "Az09-_xY", ""},
        {head + moves + "}", std::nullopt, ""},  // a game on a local seed
        {head + R"("game_id": ")" + std::string(64, 'a') + R"(", )" + moves + "}",
         std::string(64, 'a'), ""},
        {head + R"("game_id": ")" + std::string(65, 'a') + R"(", )" + moves + "}",
         {},
         "\"game_id\" is not 1 to 64"},
        {head + R"("game_id": "", )" + moves + "}", {}, "\"game_id\""},
        {head + R"("game_id": "a/b", )" + moves + "}", {}, "\"game_id\""},
        {head + R"("game_id": "a b", )" + moves + "}", {}, "\"game_id\""},
        {head + R"("game_id": 12, )" + moves + "}", {}, "\"game_id\""},
        {head + R"("draws_before": 0, )" + moves + "}", {}, "\"draws_before\" is not in version 3"},
        {head + R"("start": {"board": [], "tray": [], "score": 0}, )" + moves + "}",
         {},
         "\"start\" is not in version 3"},
        {head + R"("moves": [{"slot": 0, "column": 1, "row": 2, "time_ms": 0}]})",
         {},
         "\"moves\" is not a text"},
        {head + R"("moves": "0,1,2"})", {}, "move 1: not four whole numbers"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto read = parseGameRecord(c.text, error);
        if (!c.problem.empty()) {
            EXPECT_FALSE(read) << c.text;
            EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << " -> " << error;
            // Refused files have no record to look at, so the checks below are for the files that
            // read.
            continue;
        }
        ASSERT_TRUE(read) << c.text << " -> " << error;
        EXPECT_EQ(read->gameId, c.gameId) << c.text;
        EXPECT_EQ(read->mode, Mode::TimePlay);
        EXPECT_EQ(read->seed, 4294967295u);
        ASSERT_EQ(read->moves.size(), 2u);
        // The second move is the one checked because it holds the edge values, column -1 and row
        // 10.
        const RecordedMove& second = read->moves[1];
        EXPECT_EQ(std::tuple(second.slot, second.column, second.row, second.timeMs),
                  std::tuple(1, -1, 10, std::int64_t{90}));
    }
}

TEST(GameRecordFile, AStartCellMustBeEmptyOrAPiece) {
    std::string board = "[";
    // Writes 100 codes, all the empty code 20 except for 21 at index 7. Seven good cells come
    // first, so the message has to name the right cell, counted from 0, unlike moves, which are
    // counted from 1.
    for (int i = 0; i < 100; ++i) board += std::string(i ? "," : "") + (i == 7 ? "21" : "20");
    const std::string text =
        R"({"mode": "hard_mode", "seed": 1, "moves": [], "start": {"board": )" + board +
        R"(], "tray": [8192], "score": 0}})";
    std::string error;
    EXPECT_FALSE(parseGameRecord(text, error));
    EXPECT_NE(error.find("cell 7 is 21"), std::string::npos) << error;
}

}  // namespace
}  // namespace quorvex::model
