// Game records and replay outcomes as JSON, read and written with jansson.
#include "core/GameRecordFile.h"

// standard library
#include <charconv>
#include <cstdlib>
#include <memory>

// libraries
#include <jansson.h>

// game
#include "core/BoardRules.h"
#include "core/Modes.h"

namespace quorvex::model {
namespace {

// Version 1 lists the moves as objects; version 2 as one text (far quicker to read: a 500-move
// game is one JSON string instead of 2,500 values). Version 3, a dealt game, has version 2's moves
// and an optional game id, and neither numbers passed over nor a start position: a game dealt
// from its seed is the only kind it holds.
constexpr int kObjectMovesVersion = 1, kPositionedVersion = 2, kDealtVersion = 3;

// Gives back the one reference a Json holds. Values fetched with json_object_get or json_array_get
// are borrowed from their container and must not be put in a Json.
struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonDeleter>;

// "\"time_play\", \"one_player\", \"hard_mode\"": the names a record's mode may have.
std::string modeNames() {
    // Built from kModes, so the error text follows the mode table. The separator depends on
    // whether a name has been written yet.
    std::string names;
    for (const ModeRules& rules : kModes)
        names += (names.empty() ? "\"" : ", \"") + std::string(rules.name) + "\"";
    return names;
}

// Reads the whole number field of an object within [low, high]; absent is fine when optional.
class Reader {
  public:
    // Holds a reference to the caller's string, which must outlive the reader. The string is
    // written only on failure.
    explicit Reader(std::string& error) : error_(error) {}

    // An absent optional field returns true and leaves out at the value it already had, so the
    // caller's default stands. Optional excuses absence alone: a field present as null or as text
    // is still refused.
    template <class T>
    bool number(const json_t* object, const char* key, const std::string& where, long long low,
                long long high, T& out, bool optional = false) {
        const json_t* value = json_object_get(object, key);
        if (!value && optional) return true;
        // json_is_integer is false for a null pointer, so a missing required field falls through
        // to wholeNumber, which words the error.
        if (json_is_integer(value) && json_integer_value(value) >= low &&
            json_integer_value(value) <= high) {  // the usual case, without building a message
            out = static_cast<T>(json_integer_value(value));
            return true;
        }
        return wholeNumber(value, where + "\"" + key + "\"", low, high, out);
    }
    template <class T>
    bool wholeNumber(const json_t* value, const std::string& what, long long low, long long high,
                     T& out) {
        if (!value) return fail(what + " is missing");
        if (!json_is_integer(value)) return fail(what + " is not a whole number");
        const json_int_t n = json_integer_value(value);
        // The range is tested on the wide JSON integer before the cast, so a value too large for T
        // is refused and not cut down to one that looks valid.
        if (n < low || n > high)
            return fail(what + " is " + std::to_string(n) + ", not within " + std::to_string(low) +
                        " to " + std::to_string(high));
        out = static_cast<T>(n);
        return true;
    }
    // Returns false so that a reader can report a problem and leave in one statement.
    bool fail(const std::string& text) {
        error_ = text;
        return false;
    }

  private:
    std::string& error_;
};

constexpr long long kIntLow = -2147483648LL, kIntHigh = 2147483647LL;
constexpr long long kLongestGameMs = 1LL << 53;  // any time a JSON number holds exactly
// Passing over the numbers before a game takes a moment per hundred million: a file cannot make
// its replay run for long. (A bot run reaches it after about a hundred thousand games.)
constexpr long long kMostDrawsBefore = 100'000'000;

// Checks the form of the position and converts it; whether a game can be in it is decided later by
// BoardGame::resume. Offers are appended to position.tray, so the position must come in with an
// empty tray.
bool readStart(const json_t* start, Reader& read, Position& position) {
    if (!json_is_object(start)) return read.fail("\"start\" is not an object");
    const json_t* board = json_object_get(start, "board");
    if (!json_is_array(board) || json_array_size(board) != bits::kCellCount)
        return read.fail("\"start\": \"board\" is not a list of 100 cell codes");
    for (int i = 0; i < bits::kCellCount; ++i) {
        int code = 0;
        const std::string what = "\"start\": cell " + std::to_string(i);
        if (!read.wholeNumber(json_array_get(board, static_cast<std::size_t>(i)), what, 0,
                              kOccupiedBit + rules::kPieceCount - 1, code))
            return false;
        // The range just tested still lets through the codes from 0 to 4095, of which the next
        // test accepts 20 alone.
        const bool piece = code >= kOccupiedBit;
        if (!piece && code != kEmptyCell)
            return read.fail(what + " is " + std::to_string(code) +
                             ": a cell is 20 (empty) or 4096 + a piece id");
        // The model's cells hold the bare piece id: 4101 is stored as 4101 - 4096 = 5. The empty
        // mark 20 stays as it is and cannot be taken for a piece, whose ids end at 18.
        position.cells[i] = piece ? code - kOccupiedBit : kEmptyCell;
    }
    const json_t* tray = json_object_get(start, "tray");
    if (!json_is_array(tray) || json_array_size(tray) > 3)
        return read.fail("\"start\": \"tray\" is not a list of at most 3 offer codes");
    for (std::size_t i = 0; i < json_array_size(tray); ++i) {
        unsigned code = 0;
        if (!read.wholeNumber(json_array_get(tray, i), "\"start\": offer " + std::to_string(i + 1),
                              0, 0xFFFF, code))
            return false;
        position.tray.push_back(code);
    }
    return read.number(start, "score", "\"start\": ", 0, kScoreCap, position.score);
}

// The fields are read in order and the chain stops at the first bad one, so the error names that
// field. A cell off the board is accepted here, since playMoves turns it into a refused move when
// the game is replayed.
bool readMove(const json_t* move, std::size_t index, Reader& read, RecordedMove& out) {
    const std::string where = "move " + std::to_string(index + 1) + ": ";
    if (!json_is_object(move)) return read.fail(where + "not an object");
    // Slots are never negative, as in version 2, so that both versions hold the same games.
    return read.number(move, "slot", where, 0, kIntHigh, out.slot) &&
           read.number(move, "column", where, kIntLow, kIntHigh, out.column) &&
           read.number(move, "row", where, kIntLow, kIntHigh, out.row) &&
           read.number(move, "time_ms", where, 0, kLongestGameMs, out.timeMs);
}

// Version 2's moves: "slot,column,row,time_ms" for each move, one space between moves.
bool readMoveText(std::string_view text, Reader& read, std::vector<RecordedMove>& moves) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // The move being read is not in moves yet, so size() + 1 is its number counted from 1.
    const auto fail = [&](const std::string& problem) {
        return read.fail("move " + std::to_string(moves.size() + 1) + ": " + problem);
    };
    while (at != end) {
        // The loop condition guarantees a character to read here. A space at the end of the text
        // is consumed, after which the first field finds no digit and the text is refused. An
        // empty text skips the loop and gives no moves.
        if (!moves.empty() && *at++ != ' ') return fail("not after one space");
        long long fields[4] = {};
        for (int f = 0; f < 4; ++f) {
            // A minus sign before a column or a row only: from_chars would take one anywhere.
            const bool separated = f == 0 || (at != end && *at++ == ',');
            // The condition adds 0 or 1, stepping over a minus sign to look at the character after
            // it. For "-1" in a column, digits points at the 1 while at stays on the sign for
            // from_chars to read.
            const char* digits = at + ((f == 1 || f == 2) && at != end && *at == '-');
            // Testing for a digit first is what refuses "-5" as a slot or time, and also a lone
            // minus sign or a field that ends the text early.
            const bool digit = digits < end && *digits >= '0' && *digits <= '9';
            const auto [next, problem] = std::from_chars(at, end, fields[f]);
            // A number too large for long long also ends here, because from_chars reports it as a
            // problem. In "0,-1,3,1500" the four passes give 0, -1, 3 and 1500, each later one
            // consuming its comma first.
            if (!separated || !digit || problem != std::errc())
                return fail("not four whole numbers slot,column,row,time_ms");
            at = next;
        }
        // Slot, column and row were parsed as long long and are narrowed to int below, so they
        // must be within int's range first.
        for (int f = 0; f < 3; ++f)
            if (fields[f] < kIntLow || fields[f] > kIntHigh)
                return fail(std::to_string(fields[f]) + " is not within " +
                            std::to_string(kIntLow) + " to " + std::to_string(kIntHigh));
        if (fields[3] < 0 || fields[3] > kLongestGameMs)
            return fail("\"time_ms\" is " + std::to_string(fields[3]) + ", not within 0 to " +
                        std::to_string(kLongestGameMs));
        moves.push_back({static_cast<int>(fields[0]), static_cast<int>(fields[1]),
                         static_cast<int>(fields[2]), fields[3]});
    }
    return true;
}

// Returns a new reference that the caller must hand on or release. json_array_append_new takes
// over each integer, so they need no release of their own.
json_t* boardJson(const BoardGame& game) {
    json_t* board = json_array();
    for (int i = 0; i < bits::kCellCount; ++i)
        json_array_append_new(board, json_integer(game.cellCode(i)));
    return board;
}

json_t* trayJson(const BoardGame& game) {
    json_t* tray = json_array();
    for (unsigned code : game.tray()) json_array_append_new(tray, json_integer(code));
    return tray;
}

std::string dumped(const json_t* root) {
    // json_dumps allocates its text with malloc by default, hence the release with free. It
    // returns null on failure, which becomes an empty string without the newline.
    std::unique_ptr<char, decltype(&std::free)> text(json_dumps(root, JSON_COMPACT), &std::free);
    return text ? std::string(text.get()) + "\n" : std::string();
}

}  // namespace

std::optional<GameRecord> parseGameRecord(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "not JSON: it is empty";
        return std::nullopt;
    }
    json_error_t problem;
    // The length is passed along, so the text need not end in a zero byte. A repeated key is an
    // error; otherwise jansson would silently keep the last of its values.
    Json root(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &problem));
    if (!root) {
        error = "not JSON: line " + std::to_string(problem.line) + ": " + problem.text;
        return std::nullopt;
    }
    return readGameRecord(root.get(), error);
}

// Borrows root and copies what it needs into the record, so root can be released afterwards. The
// first problem found ends the reading with its message in error.
std::optional<GameRecord> readGameRecord(const json_t* root, std::string& error) {
    Reader read(error);
    if (!json_is_object(root)) {
        read.fail("not a game: the top level is not an object");
        return std::nullopt;
    }
    GameRecord record;
    // A file without a version is read as version 1, with its moves as objects.
    int version = kObjectMovesVersion;
    if (!read.number(root, "version", "", kObjectMovesVersion, kDealtVersion, version, true))
        return std::nullopt;
    const json_t* mode = json_object_get(root, "mode");
    // A missing mode, one that is not a string and an unknown name all end as nullopt and share
    // one message.
    const auto named = json_is_string(mode) ? modeNamed(json_string_value(mode)) : std::nullopt;
    if (!named) {
        read.fail("\"mode\" is not one of " + modeNames());
        return std::nullopt;
    }
    record.mode = *named;
    if (version == kDealtVersion)
        for (const char* key : {"draws_before", "start"})
            if (json_object_get(root, key)) {
                read.fail("\"" + std::string(key) +
                          "\" is not in version 3: its game is dealt from its seed");
                return std::nullopt;
            }
    // Read in any version, so that a dealt game later resumed from a position (written as
    // version 2) keeps its id.
    if (const json_t* id = json_object_get(root, "game_id")) {
        // The view carries the string's own length, so a zero byte inside the id would be seen and
        // refused. That is why gameRecordValue can write an accepted id through c_str().
        if (!json_is_string(id) || !isGameId({json_string_value(id), json_string_length(id)})) {
            read.fail("\"game_id\" is not 1 to " + std::to_string(kMostGameIdLength) +
                      " letters, digits, '-' or '_'");
            return std::nullopt;
        }
        record.gameId.emplace(json_string_value(id), json_string_length(id));
    }
    if (!read.number(root, "seed", "", 0, 0xFFFFFFFFLL, record.seed) ||
        !read.number(root, "draws_before", "", 0, kMostDrawsBefore, record.drawsBefore, true))
        return std::nullopt;
    if (const json_t* start = json_object_get(root, "start")) {
        record.start.emplace();
        if (!readStart(start, read, *record.start)) return std::nullopt;
    }
    const json_t* moves = json_object_get(root, "moves");
    if (version == kObjectMovesVersion) {
        if (!json_is_array(moves)) {
            read.fail("\"moves\" is not a list");
            return std::nullopt;
        }
        // Sized first and then filled in place; a bad move drops the whole record, so half-read
        // entries do not get out.
        record.moves.resize(json_array_size(moves));
        for (std::size_t i = 0; i < record.moves.size(); ++i)
            if (!readMove(json_array_get(moves, i), i, read, record.moves[i])) return std::nullopt;
    } else {
        if (!json_is_string(moves)) {
            read.fail("\"moves\" is not a text of moves, as versions 2 and 3 have them");
            return std::nullopt;
        }
        const std::string_view text(json_string_value(moves), json_string_length(moves));
        // The shortest move, "0,0,0,0" with its space, takes 8 characters, so this reserve is at
        // most one entry short.
        record.moves.reserve(text.size() / 8);
        if (!readMoveText(text, read, record.moves)) return std::nullopt;
    }
    // An absent score leaves record.score empty, which is different from a claimed score of 0.
    if (json_object_get(root, "score")) {
        std::uint32_t score = 0;
        if (!read.number(root, "score", "", 0, kScoreCap, score)) return std::nullopt;
        record.score = score;
    }
    return record;
}

bool isGameId(std::string_view text) {
    if (text.empty() || text.size() > kMostGameIdLength) return false;
    // The ranges are spelled out so that the answer does not depend on the locale, as isalnum
    // would.
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

// Writes the form readMoveText reads, for example "0,3,4,1500 1,0,9,2750" for two moves. No moves
// give an empty text, which reads back as no moves. Slots and times must not be negative for the
// text to be readable again.
std::string movesText(std::span<const RecordedMove> moves) {
    std::string text;
    text.reserve(moves.size() * 12);
    for (const RecordedMove& move : moves) {
        if (!text.empty()) text += ' ';
        text += std::to_string(move.slot) + ',' + std::to_string(move.column) + ',' +
                std::to_string(move.row) + ',' + std::to_string(move.timeMs);
    }
    return text;
}

// All or nothing: the moves read before a bad one are discarded with it.
std::optional<std::vector<RecordedMove>> parseMovesText(std::string_view text, std::string& error) {
    Reader read(error);
    std::vector<RecordedMove> moves;
    moves.reserve(text.size() / 8);
    if (!readMoveText(text, read, moves)) return std::nullopt;
    return moves;
}

// Returns a new reference that the caller must release. Until the end the Json owns the tree, and
// each json_object_set_new takes over the value it is given.
json_t* gameRecordValue(const GameRecord& record) {
    // The version follows from the content: no numbers passed over and no start position give
    // version 3, anything else version 2. A record with drawsBefore 250 is therefore version 2,
    // since the reader refuses "draws_before" in version 3.
    const bool dealt = record.drawsBefore == 0 && !record.start;
    Json root(json_object());
    json_object_set_new(root.get(), "version",
                        json_integer(dealt ? kDealtVersion : kPositionedVersion));
    json_object_set_new(root.get(), "mode", json_string(modeName(record.mode)));
    if (record.gameId)
        json_object_set_new(root.get(), "game_id", json_string(record.gameId->c_str()));
    json_object_set_new(root.get(), "seed", json_integer(record.seed));
    if (!dealt)
        json_object_set_new(root.get(), "draws_before",
                            json_integer(static_cast<json_int_t>(record.drawsBefore)));
    if (record.start) {
        json_t* start = json_object();
        json_t* board = json_array();
        // Reverses the conversion in readStart: piece id 5 is written as 4096 + 5 = 4101, and an
        // empty cell as 20.
        for (int cell : record.start->cells)
            json_array_append_new(board,
                                  json_integer(cell == kEmptyCell ? cell : kOccupiedBit + cell));
        json_object_set_new(start, "board", board);
        json_t* tray = json_array();
        for (unsigned code : record.start->tray) json_array_append_new(tray, json_integer(code));
        json_object_set_new(start, "tray", tray);
        json_object_set_new(start, "score", json_integer(record.start->score));
        json_object_set_new(root.get(), "start", start);
    }
    json_object_set_new(root.get(), "moves", json_string(movesText(record.moves).c_str()));
    if (record.score) json_object_set_new(root.get(), "score", json_integer(*record.score));
    // Gives up ownership without releasing the tree, which would otherwise be destroyed on return.
    return root.release();
}

std::string gameRecordJson(const GameRecord& record) {
    const Json root(gameRecordValue(record));
    return dumped(root.get());
}

// The record must be the one the replay was made from, because the refused move is looked up in it
// by index.
std::string replayJson(const GameRecord& record, const Replay& replay) {
    Json root(json_object());
    json_object_set_new(root.get(), "mode", json_string(modeName(record.mode)));
    // Without a game there is no score, board or clock to report, so the outcome ends after the
    // mode and the reason.
    if (!replay.game) {
        json_object_set_new(root.get(), "refused",
                            json_string("the start position is not one a game can be in"));
        return dumped(root.get());
    }
    const BoardGame& game = *replay.game;
    json_object_set_new(root.get(), "score", json_integer(game.score()));
    json_object_set_new(root.get(), "end", json_string(endName(game.end())));
    json_object_set_new(root.get(), "moves", json_integer(replay.played));
    json_object_set_new(root.get(), "lines", json_integer(replay.lines));
    json_object_set_new(root.get(), "board", boardJson(game));
    json_object_set_new(root.get(), "tray", trayJson(game));
    json_object_set_new(root.get(), "time_ms", json_integer(game.timeMs()));
    json_object_set_new(
        root.get(), "clock",
        game.modeRules().clock == Clock::Countdown
            ? json_pack("{s:I, s:I}", "length_s", static_cast<json_int_t>(game.clockLength()),
                        "elapsed_s", static_cast<json_int_t>(game.clockElapsed()))
            : json_null());
    if (replay.refusal != Refusal::None) {
        // After 4 played moves the refused one is moves[4], reported as move 5. The index is valid
        // because a refusal comes from a move that playMoves tried and did not count.
        const RecordedMove& move = record.moves[static_cast<std::size_t>(replay.played)];
        json_object_set_new(
            root.get(), "refused",
            json_pack("{s:i, s:i, s:i, s:i, s:I, s:s}", "move", replay.played + 1, "slot",
                      move.slot, "column", move.column, "row", move.row, "time_ms",
                      static_cast<json_int_t>(move.timeMs), "reason", refusalText(replay.refusal)));
    }
    return dumped(root.get());
}

}  // namespace quorvex::model
