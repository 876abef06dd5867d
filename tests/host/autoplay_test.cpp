// The bot player and its invariants: the checks catch what they name, and the binary plays whole
// games, with and without chaos, the same way for the same seed.
// standard library
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// game
#include "core/BoardRules.h"
#include "data/NonVolSettings.h"

// host
#include "host/automation/Invariants.h"

// tests
#include "ScenarioFixture.h"

namespace quorvex::desktop {
namespace {

namespace fs = std::filesystem;

// --- the checks -------------------------------------------------------------------------------

rules::Cells emptyCells() {
    rules::Cells cells;
    cells.fill(rules::kEmptyCode);
    return cells;
}

TEST(InvariantsTest, CellsHoldOnlyEmptyOrOccupiedByAPieceId) {
    struct Case {
        const char* label;
        int code;
        bool sound;
    };
    const Case cases[] = {
        {"empty", 20, true},         {"piece 0", 0x1000, true},
        {"piece 18", 0x1012, true},  {"piece 19", 0x1013, false},
        {"zero", 0, false},          {"bare id", 5, false},
        {"slot bit", 0x2005, false}, {"below the bit", 0xFFF, false},
    };
    for (const Case& c : cases) {
        rules::Cells cells = emptyCells();
        cells[57] = c.code;
        const std::optional<std::string> broken = checkCells(cells);
        EXPECT_EQ(!broken, c.sound) << c.label;
        if (broken) {
            EXPECT_NE(broken->find("cell 57"), std::string::npos) << *broken;
        }
    }
}

// A record as the game writes it: defaults, sealed with its CRC.
NonVolSettings sealedRecord() {
    NonVolSettings record;
    record.setHearts(5);
    record.setPlayType(kOnePlayer);
    record.crc = record.computeCrc();
    return record;
}

std::vector<std::uint8_t> bytesOf(const NonVolSettings& record) {
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(&record));
    return {bytes, bytes + sizeof(NonVolRecord)};
}

TEST(InvariantsTest, TheStoredRecordMustBeWholeSealedAndCurrent) {
    const NonVolSettings record = sealedRecord();  // dirty: its setters have not been written
    NonVolSettings clean;
    static_cast<NonVolRecord&>(clean) = record;  // the same bytes, clean
    NonVolSettings other = sealedRecord();       // another whole record, not the one in memory
    other.setCurrentScores(7);
    other.crc = other.computeCrc();
    const std::vector<std::uint8_t> resealed = bytesOf(other);
    std::vector<std::uint8_t> flipped = bytesOf(record);
    flipped[30] ^= 0x04;
    const std::vector<std::uint8_t> good = bytesOf(record);
    const std::vector<std::uint8_t> shortened(good.begin(), good.end() - 1);

    struct Case {
        const char* label;
        std::optional<std::vector<std::uint8_t>> stored;
        const NonVolSettings* inMemory;
        const char* complaint;  // nullptr: sound
    };
    const Case cases[] = {
        {"written and clean", good, &clean, nullptr},
        {"pending changes in memory", resealed, &record, nullptr},
        {"nothing stored", std::nullopt, &clean, "no settings record"},
        {"one byte short", shortened, &clean, "1019 bytes"},
        {"a flipped bit", flipped, &record, "CRC"},
        {"an older record while memory is clean", resealed, &clean, "differs"},
    };
    for (const Case& c : cases) {
        std::optional<std::span<const std::uint8_t>> stored;
        if (c.stored) stored = std::span<const std::uint8_t>(*c.stored);
        const std::optional<std::string> broken = checkStoredRecord(stored, *c.inMemory);
        if (!c.complaint) {
            EXPECT_FALSE(broken) << c.label << ": " << *broken;
        } else {
            ASSERT_TRUE(broken) << c.label;
            EXPECT_NE(broken->find(c.complaint), std::string::npos) << c.label << ": " << *broken;
        }
    }
}

// --- the binary ---------------------------------------------------------------------------------

using quorvex::testing::Outcome;

class AutoplayTest : public quorvex::testing::ScenarioTest {
  protected:
    // The bot, headless on a data folder of its own (args already shell-quoted).
    Outcome bot(const std::string& args, const std::string& data = "data") {
        return quorvex("--headless --data '" + (dir / data).string() + "' " + args);
    }
    static int countLines(const std::string& text, const std::string& prefix) {
        int count = 0;
        for (std::size_t at = 0; at < text.size();) {
            if (text.compare(at, prefix.size(), prefix) == 0) ++count;
            const std::size_t end = text.find('\n', at);
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return count;
    }
};

TEST_F(AutoplayTest, PlaysWholeGamesTheSameWayForTheSameSeed) {
    const Outcome first = bot("--autoplay 2 --seed 5", "first");
    const Outcome second = bot("--autoplay 2 --seed 5", "second");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(countLines(first.out, "game "), 2) << first.out;
    EXPECT_EQ(countLines(first.out, "total: 2 games"), 1) << first.out;
    EXPECT_NE(first.out.find(" moves, score "), std::string::npos) << first.out;
    // The same games, move for move; only the memory the process took may differ.
    auto withoutMemory = [](std::string out) {
        const std::size_t memory = out.find("; peak memory ");
        EXPECT_NE(memory, std::string::npos) << out;
        return out.substr(0, memory);
    };
    EXPECT_EQ(withoutMemory(first.out), withoutMemory(second.out));
}

// The short soak: chaos everywhere, every invariant after every move, relaunches included.
TEST_F(AutoplayTest, ChaosKeepsEveryInvariant) {
    const Outcome run = bot("--autoplay 3 --seed 12 --chaos");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(countLines(run.out, "total: 3 games"), 1) << run.out;
    EXPECT_EQ(run.out.find(" 0 chaos actions"), std::string::npos) << run.out;
}

// With a social network the chaos logs in, opens the friends screen and races the friends.
TEST_F(AutoplayTest, ChaosWithASocialNetworkOpensTheFriendsScreenAndKeepsEveryInvariant) {
    const Outcome run =
        bot("--autoplay 4 --seed 1 --chaos --social '" QX_TEST_DIR "/host/networks/race.json'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(countLines(run.out, "total: 4 games"), 1) << run.out;
    EXPECT_EQ(run.out.find(" 0 friends screens"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(dir / "data" / "social-network.json")) << "no login was kept";
}

TEST_F(AutoplayTest, BadCommandLinesAreRefused) {
    const std::string cases[] = {"--autoplay 0", "--autoplay x", "--autoplay", "--chaos",
                                 "--autoplay 1 --script -"};
    for (const std::string& args : cases) EXPECT_EQ(bot(args).status, 2) << args;
}

}  // namespace
}  // namespace quorvex::desktop
