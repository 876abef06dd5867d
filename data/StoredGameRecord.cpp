// The stored game's record in the engine's key-value store.
#include "data/StoredGameRecord.h"

// standard library
#include <charconv>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

namespace quorvex::stored_game_record {
namespace {

kiln::KeyValueStore& store() {
    return kiln::Engine::get().store();
}

// Index 0 gives "stored_game_record.0". The suffix is all digits, so no piece can land on
// kPiecesKey.
std::string pieceKey(std::size_t index) {
    return std::string(kStoreKey) + "." + std::to_string(index);
}

}  // namespace

std::size_t storedPieces() {
    const std::optional<std::string> text = store().text(kPiecesKey);
    std::size_t count = 0;
    if (!text) return 0;
    const auto [end, problem] = std::from_chars(text->data(), text->data() + text->size(), count);
    // The whole text must be a number: "12x" stops at the x and counts as 0, as do an empty text
    // and an overflowing one.
    return problem == std::errc() && end == text->data() + text->size() ? count : 0;
}

std::optional<Stored> read() {
    std::optional<std::string> record = store().text(kStoreKey);
    if (!record) return std::nullopt;
    Stored stored{std::move(*record), {}};
    const std::size_t count = storedPieces();
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::string> piece = store().text(pieceKey(i));
        // A gap would break the sequence of moves, so one missing piece rejects the whole game.
        if (!piece) return std::nullopt;
        stored.pieces.push_back(std::move(*piece));
    }
    return stored;
}

// Pieces 0 to pieces - 1 must be in the store too, or read() returns nothing.
void writeRecord(std::string_view text, std::size_t pieces) {
    store().setText(kStoreKey, text);
    store().setText(kPiecesKey, std::to_string(pieces));
}

void writePiece(std::size_t index, std::string_view moves) {
    store().setText(pieceKey(index), moves);
}

void removePiece(std::size_t index) {
    store().remove(pieceKey(index));
}

// Call storedPieces() first if the pieces are to be removed as well: afterwards their number is
// gone.
void remove() {
    store().remove(kStoreKey);
    store().remove(kPiecesKey);
}

}  // namespace quorvex::stored_game_record
