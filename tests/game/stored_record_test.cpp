// The stored game's record kept in pieces beside the settings record: whatever its length, what
// a save leaves in the store reads back as the record saved, a shorter game after a longer one
// leaves none of the longer one's moves, and a piece gone missing leaves no record at all.
#include "screens/board/StoredRecord.h"

// standard library
#include <cstddef>
#include <optional>
#include <string>

// engine
#include "engine/io/KeyValueStore.h"

// game
#include "core/GameRecordFile.h"
#include "data/StoredGameRecord.h"

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

using stored_game_record::kMovesPerPiece;

// A record of count moves, each told apart by its cell and time.
model::GameRecord recordOf(std::size_t count) {
    model::GameRecord record;
    record.mode = model::Mode::HardMode;
    record.gameId = "g-" + std::to_string(count);
    record.seed = 2024;
    for (std::size_t i = 0; i < count; ++i)
        record.moves.push_back({static_cast<int>(i % 3), static_cast<int>(i % 10),
                                static_cast<int>(i / 10 % 10), static_cast<std::int64_t>(i) * 700});
    return record;
}

class StoredRecordTest : public GameTest {
  protected:
    kiln::KeyValueStore& store() { return engine.store(); }
    // The record as the next launch reads it, the store's saves committed first.
    std::optional<model::GameRecord> readBack() {
        store().flush();
        return readStoredRecord();
    }
    StoredRecordWriter writer;
};

// Around the pieces' edges, and one move at a time as the board saves them.
TEST_F(StoredRecordTest, EveryLengthReadsBackAsSaved) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, kMovesPerPiece - 1, kMovesPerPiece,
                              kMovesPerPiece + 1, 3 * kMovesPerPiece + 7}) {
        const model::GameRecord record = recordOf(count);
        writer.restart();
        writer.save(record);
        const std::optional<model::GameRecord> back = readBack();
        ASSERT_TRUE(back) << count;
        EXPECT_EQ(model::gameRecordJson(*back), model::gameRecordJson(record)) << count;
    }
    writer.restart();
    const model::GameRecord whole = recordOf(2 * kMovesPerPiece + 3);
    model::GameRecord growing = whole;
    growing.moves.clear();
    for (const model::RecordedMove& move : whole.moves) {
        growing.moves.push_back(move);
        writer.save(growing);
    }
    EXPECT_EQ(model::gameRecordJson(*readBack()), model::gameRecordJson(growing));
}

TEST_F(StoredRecordTest, AShorterGameAfterALongerOneLeavesNoneOfItsMoves) {
    writer.save(recordOf(3 * kMovesPerPiece + 1));
    readBack();
    StoredRecordWriter nextLaunch;  // knows nothing of what the store holds
    const model::GameRecord shorter = recordOf(kMovesPerPiece + 2);
    nextLaunch.save(shorter);
    EXPECT_EQ(model::gameRecordJson(*readBack()), model::gameRecordJson(shorter));
    EXPECT_FALSE(store().text(std::string(stored_game_record::kStoreKey) + ".1"))
        << "the longer game's pieces are gone from the store";
}

// A damaged store is a record no one can verify: the board then resumes the stored position.
TEST_F(StoredRecordTest, AMissingOrDamagedPieceLeavesNoRecord) {
    const std::string firstPiece = std::string(stored_game_record::kStoreKey) + ".0";
    for (const std::optional<std::string>& piece :
         {std::optional<std::string>{}, std::optional<std::string>{"0,1,2,3 not moves"},
          std::optional<std::string>{"0,1,2,3"}}) {
        writer.restart();
        writer.save(recordOf(2 * kMovesPerPiece));
        if (piece)
            store().setText(firstPiece, *piece);
        else
            store().remove(firstPiece);
        EXPECT_FALSE(readBack()) << piece.value_or("(missing)");
    }
}

}  // namespace
}  // namespace quorvex::testing
