// A move saves the settings record several times in the frame of its release (the game-over
// check, the score, the new pieces); the store commits those saves once, at the frame's end, and
// the commit holds exactly the record the last save stored.
#include "BoardFixture.h"

// standard library
#include <memory>
#include <string>
#include <vector>

namespace quorvex::testing {
namespace {

struct SaveCase {
    const char* name;
    bool mergeFlushes;
};

class MoveSaves : public BoardTest, public ::testing::WithParamInterface<SaveCase> {
  protected:
    MoveSaves() {
        engine.setStore(std::make_unique<kiln::KeyValueStore>(
            dataDir / kiln::Engine::kStoreFileName,
            kiln::KeyValueStore::Options{.writeAheadLog = true,
                                         .mergeFlushes = GetParam().mergeFlushes}));
        store().setCommitWitness([this](std::string_view key, std::string_view value) {
            if (key == NonVolSettings::kStoreKey) commits.emplace_back(value);
        });
    }
    static std::string recordBytes() {
        const auto* p = reinterpret_cast<const char*>(
            static_cast<const NonVolRecord*>(NonVolSettings::getInstance()));
        return {p, sizeof(NonVolRecord)};
    }
    std::string storedBytes() {
        const auto bytes = store().bytes(NonVolSettings::kStoreKey);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    std::vector<std::string> commits;  // every settings record committed, in order
};

TEST_P(MoveSaves, TheSavesOfAMoveReachTheStoreAsOneCommitOfTheLastRecord) {
    launch();
    start(kOnePlayer);
    offer({0, -1, -1});  // its one piece placed, the tray is empty: three new pieces come
    const kiln::Point finger = cellCentre(4, 4) - kiln::Point(0, GameData::fjumpY);
    engine.input().touchBegan(0, GameLayer::fslotPoint[0]);
    seconds(0.25);
    engine.input().touchMoved(0, finger);
    frames(1);
    const std::size_t before = commits.size();

    engine.input().touchEnded(0, finger);
    ASSERT_EQ(GameLayer::fgroupBoxeslist.size(), 3u) << "the move was taken, new pieces dealt";
    const std::size_t atRelease = commits.size() - before;
    EXPECT_EQ(storedBytes(), recordBytes()) << "a read of the store sees the last save at once";
    frames(1);
    const std::size_t inTheFrame = commits.size() - before;

    if (GetParam().mergeFlushes) {
        EXPECT_EQ(atRelease, 0u);
        EXPECT_EQ(inTheFrame, 1u);
    } else {
        EXPECT_EQ(atRelease, 1u) << "saved at once, the move's one save commits at once";
        EXPECT_EQ(inTheFrame, atRelease);
    }
    ASSERT_FALSE(commits.empty());
    EXPECT_EQ(commits.back(), recordBytes());
    EXPECT_EQ(commits.back(), storedBytes());
    EXPECT_EQ(storedRecord(store()).restoreGame, kGameStored) << "the unfinished game is stored";
}

INSTANTIATE_TEST_SUITE_P(Store, MoveSaves,
                         ::testing::Values(SaveCase{"merged", true}, SaveCase{"atOnce", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvex::testing
