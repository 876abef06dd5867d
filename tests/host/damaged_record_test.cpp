// A settings record the game refuses: save import stores none of it, and one found in the store
// is kept beside it, named with the time, before the defaults take its place.
// standard library
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <zlib.h>

// engine
#include "engine/io/KeyValueStore.h"

// tests
#include "ScenarioFixture.h"

namespace {

using namespace quorvex::testing;

// Runs the quorvex binary on settings records altered at chosen offsets, then checks its exit
// status, its messages and what it holds afterwards. Both tests start from a record exported after
// a first launch, change fields with put32, and either reseal the CRC or leave it stale to choose
// what is wrong with the record. The stored record is read back through the binary's own export.
constexpr std::uint32_t kCrcFill = 0xC0DEC0DE;

// Writes v low byte first: 500 (0x1F4) becomes F4 01 00 00. The offset is not checked, so the
// record must hold at least offset + 4 bytes.
void put32(std::string& record, std::size_t offset, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The record sealed again with its CRC rule, after a change.
std::string sealed(std::string record) {
    // The CRC field lies inside the 1020 bytes being summed, so it must hold the fixed fill during
    // the sum; otherwise the result would depend on the CRC left there before.
    put32(record, 204, kCrcFill);
    put32(
        record, 204,
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(record.data()), 1020)));
    return record;
}

class DamagedRecordTest : public ScenarioTest {
  protected:
    // The record the first launch stores, exported.
    std::string freshRecord() {
        // ASSERT needs a function returning void, so a failure here is only recorded and the
        // caller carries on.
        EXPECT_EQ(quorvex(headless(), "wait 0\n").status, 0);
        EXPECT_EQ(quorvex(data() + " save export '" + (dir / "rec.bin").string() + "'").status, 0);
        return contentOf(dir / "rec.bin");
    }
    std::string storedNow() {
        EXPECT_EQ(quorvex(data() + " save export '" + (dir / "now.bin").string() + "'").status, 0);
        return contentOf(dir / "now.bin");
    }
    std::vector<fs::path> keptCopies() {
        std::vector<fs::path> kept;
        // The iterator throws if the data folder does not exist, so a game must have run first.
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            if (entry.path().filename().string().rfind("settings-record-damaged-", 0) == 0)
                kept.push_back(entry.path());
        return kept;
    }
};

TEST_F(DamagedRecordTest, SaveImportRefusesWhatTheGameWouldReplaceAndStoresNothing) {
    const std::string fresh = freshRecord();
    // Stops the test here on a wrong size, since the edits below and sealed() rely on fixed
    // offsets and length.
    ASSERT_EQ(fresh.size(), 1020u);
    std::string flipped = fresh;
    // Changes a single bit and leaves the CRC as it was, so the two disagree.
    flipped[9] = static_cast<char>(flipped[9] ^ 0x04);
    std::string noVersion = fresh;
    put32(noVersion, 0, 0x0FFF);
    const std::string good = sealed([&] {
        std::string r = fresh;
        put32(r, 12, 500);
        return r;
    }());
    const std::string file = "'" + (dir / "import.bin").string() + "'";
    // The picture's case checks only this prefix; the next one adds the full size, 1020 + 100000 =
    // 101020.
    const std::string tooLong = "cannot read " + file + ": is ";
    struct Case {
        const char* label;
        std::string bytes;
        std::string reason;     // "" when the game takes it
        std::string said = "";  // the message, when it is not "not a settings record"
    };
    const std::vector<Case> cases = {
        {"a picture", contentOf(fs::path(QX_ASSET_DIR) / "UI_layers" / "fb-default.png"), "",
         tooLong},
        // Exactly one record is imported: what follows one would be kept, and loaded at every
        // launch.
        {"a good record and more", good + std::string(100'000, 'x'), "",
         tooLong + "101020 bytes, more than the 1020 bytes such a file may hold"},
        {"a few bytes", "12345", "is 5 bytes long, shorter than a record (1020 bytes)"},
        {"an empty file", "", "is 0 bytes long, shorter than a record (1020 bytes)"},
        {"one flipped bit", flipped, "fails its CRC check: it is damaged"},
        {"a version no record has", sealed(noVersion), "has version 0xFFF, which no record"},
        {"a good record with a best score", good, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Read anew for each case, so a refusal is compared with what the store held just before
        // it.
        const std::string before = storedNow();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the binary opens it.
        std::ofstream(dir / "import.bin", std::ios::binary) << c.bytes;
        const Outcome run =
            quorvex(data() + " save import '" + (dir / "import.bin").string() + "'");
        if (c.reason.empty() && c.said.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(storedNow(), c.bytes);
        } else {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(
                run.err.find(c.said.empty() ? "not a settings record: " + file + " " + c.reason
                                            : c.said),
                std::string::npos)
                << run.err;
            EXPECT_EQ(storedNow(), before) << "nothing stored";
        }
    }
}

TEST_F(DamagedRecordTest, ARecordDamagedInTheStoreIsKeptBesideItBeforeTheDefaultsReplaceIt) {
    std::string damaged = freshRecord();
    put32(damaged, 12, 700);  // a best score, not sealed: the CRC no longer matches
    {
        // The block destroys this store before the game is launched on the same file.
        kiln::KeyValueStore store(dir / "data" / "store.sqlite");
        store.setBytes("nonvol_whole",
                       {reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()});
        ASSERT_TRUE(store.flush());
    }
    const Outcome run = quorvex(headless(), "dump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<fs::path> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(contentOf(kept[0]), damaged);
    const std::string name = kept[0].filename().string();
    // The time in the name varies from run to run, so only the length is compared: 24 + 16 + 4 =
    // 44 characters.
    EXPECT_EQ(name.size(), std::string("settings-record-damaged-20261225T170000Z.bin").size())
        << name;
    EXPECT_EQ(storedNow().substr(12, 4), std::string(4, '\0')) << "the defaults replaced it";
    EXPECT_NE(run.err.find("the stored settings record fails its CRC check: it is damaged; kept "
                           "it in " +
                           kept[0].string()),
              std::string::npos)
        << run.err;

    // The second launch finds the defaults stored by the first, so it reports nothing and adds no
    // copy.
    const Outcome next = quorvex(headless(), "dump -\n");
    EXPECT_EQ(next.err.find("settings record"), std::string::npos) << "said once: " << next.err;
    EXPECT_EQ(keptCopies().size(), 1u);
}

}  // namespace
