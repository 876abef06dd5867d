// The record of the stored unfinished game (its moves from the deal), kept in the store beside the
// settings record, whose 1,020 bytes it leaves as they are. A long game's moves are kept in pieces,
// so that a move's save writes a bounded amount however long the game: each finished piece of
// kMovesPerPiece moves once, under "stored_game_record.N" (N from 0) in the record file's form of
// moves; the record itself under kStoreKey, with the moves after the last finished piece; and the
// number of finished pieces under kPiecesKey. The board sets them just before each write of the
// settings record, whose flush commits them all together (docs/replay-format.md).
#pragma once

// standard library
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::stored_game_record {

inline constexpr const char* kStoreKey = "stored_game_record";
inline constexpr const char* kPiecesKey = "stored_game_record.pieces";
inline constexpr std::size_t kMovesPerPiece = 64;

struct Stored {
    std::string record;               // the record, with the moves after the finished pieces
    std::vector<std::string> pieces;  // the finished pieces' moves, in order
};

// What is stored; nothing when no record is, or when a piece its count names is missing.
std::optional<Stored> read();
// How many finished pieces the store holds: 0 when it says none, or nothing readable.
std::size_t storedPieces();
// Set in the store, to be committed with the next flush (the settings record's write).
void writeRecord(std::string_view text, std::size_t pieces);
void writePiece(std::size_t index, std::string_view moves);
void removePiece(std::size_t index);
void remove();  // the record and its count; the pieces go one by one

}  // namespace quorvex::stored_game_record
