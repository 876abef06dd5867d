// The settings record: byte layout, CRC rule, load paths, defaults, setters and their dirtiness.
//
//   layout, CRC, load paths and setters; which versions are upgraded, which checked, which reset;
//   fields out of range in an accepted record; counters that must not overflow; the stored game's
//   own mode
#include "data/NonVolSettings.h"

// standard library
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

// libraries
#include <zlib.h>

// tests
#include "GameFixture.h"

namespace quorvex::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds stored records byte by byte, hands them to read() and compares what arrives in memory and
// what is left in the store with blocks made by hand. putInt, formatCrc and sealCrc restate the
// format without using the record's struct, so an error in the struct's layout can't hide itself.
// A block goes through handBuiltRecord, edits, a new seal where it should be accepted, storeRecord
// and loaded(); bytesOf and stored() give the two results. Edits after the seal are how a test
// makes a damaged record.
void putInt(Bytes& b, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t getInt(const Bytes& b, std::size_t offset) {
    std::uint32_t v = 0;
    // The cast comes before the shift: a byte would be promoted to a signed int, and 24 places
    // could push a bit into its sign.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[offset + i]) << (8 * i);
    return v;
}
// The CRC rule as the stored format defines it: fill constant in crc, zlib crc32 over 1020 bytes.
std::uint32_t formatCrc(Bytes b) {
    // b is a copy, so the caller's crc bytes stay as they are. With the fill in their place the
    // result does not depend on the old crc, and bytes from 1020 on are not counted. The block
    // must have at least 1020 bytes.
    putInt(b, 204, NonVolSettings::kCrcFill);
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), b.data(), 1020));
}
void sealCrc(Bytes& b) {
    // Goes after the last edit; a byte changed later outside the crc field makes the seal wrong.
    // Sealing twice changes nothing.
    putInt(b, 204, formatCrc(b));
}
// Equal blocks, or the first offset where they differ.
::testing::AssertionResult sameBlock(const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    // Needs no bound: the sizes are equal and the contents are not, so a differing byte is found
    // before the end.
    std::size_t i = 0;
    while (actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure()
           << "byte " << i << " is " << int{actual[i]} << ", expected " << int{expected[i]};
}

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// A record built byte by byte, independent of the struct, with distinct values in every field.
Bytes handBuiltRecord(std::uint32_t version = 0x1002) {
    // Starts from zeros, so the int at offset 4, which is not set below, stays 0: a stored game of
    // unknown mode.
    Bytes b(1020, 0);
    putInt(b, 0, version);
    putInt(b, 8, 111);
    putInt(b, 12, 222);
    putInt(b, 16, 333);
    putInt(b, 20, 0);
    putInt(b, 24, 44);
    putInt(b, 28, 0x2003);
    putInt(b, 32, 0x4005);
    putInt(b, 36, 1);
    putInt(b, 40, 0);
    // Cells 0, 3, 6 and so on get 20 and the others 7, so a shift by one cell shows.
    for (int i = 0; i < 100; ++i) b[44 + i] = static_cast<std::uint8_t>(i % 3 == 0 ? 20 : 0x07);
    putInt(b, 144, 3);
    putInt(b, 148, 1);
    putInt(b, 152, 40);
    putInt(b, 156, 1);
    putInt(b, 160, 30);
    putInt(b, 164, 1);
    putInt(b, 168, 1);
    putInt(b, 172, 2);
    putInt(b, 176, 1);
    putInt(b, 180, 0);
    putInt(b, 184, 0);
    putInt(b, 188, 9);
    putInt(b, 192, 7);
    putInt(b, 196, 12);
    putInt(b, 200, 1700000000);
    putInt(b, 208, 2);
    // 202 ints from offset 212 end at 212 + 808 = 1020, the full length of the block.
    for (int i = 0; i < 202; ++i) putInt(b, 212 + 4 * i, 1);
    sealCrc(b);
    return b;
}

class SettingsTest : public GameTest {
  protected:
    // Stores the bytes as given, with no crc or length put right, so damaged blocks reach read()
    // unchanged.
    void storeRecord(const Bytes& b) {
        store().setBytes(NonVolSettings::kStoreKey, b);
        store().flush();
    }
    // A missing record gives an empty block, which no full record equals.
    Bytes stored() { return store().bytes(NonVolSettings::kStoreKey).value_or(Bytes{}); }
    NonVolSettings loaded() {
        // A new object for each load, so nothing carries over from an earlier one or from the
        // shared instance.
        NonVolSettings s;
        s.read();
        return s;
    }
    static Bytes bytesOf(const NonVolSettings& s) {
        // The cast to the base leaves out anything NonVolSettings holds besides the record itself.
        // Memory equals the stored little-endian bytes where the platform is little-endian too.
        const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(&s));
        return Bytes(p, p + 1020);
    }
    void expectDefaults(const NonVolSettings& s) {
        EXPECT_EQ(s.version, 0x1002);
        // The bitwise or of the four scores is 0 just when all of them are.
        EXPECT_EQ(s.highestScores[0] | s.highestScores[1] | s.highestScores[2] | s.highestScores[3],
                  0);
        EXPECT_EQ(s.groupBox[0], 1);
        EXPECT_EQ(s.groupBox[2], 1);
        EXPECT_EQ(s.restoreGame, 1);
        EXPECT_EQ(s.playType, 1);
        EXPECT_EQ(s.hearts, 5);
        EXPECT_EQ(s.musicVolumn, 50);
        EXPECT_EQ(s.voiceVolumn, 50);
        EXPECT_EQ(s.reserved176, 1);
        EXPECT_EQ(s.languageType, 0);  // the device says en_US
        EXPECT_EQ(s.showAd, 0);
        for (int v : s.reservedTable) ASSERT_EQ(v, 1);
        EXPECT_FALSE(s.isDirty());
    }
};

TEST_F(SettingsTest, AHandBuiltRecordLoadsFieldByField) {
    storeRecord(handBuiltRecord());
    NonVolSettings s = loaded();
    EXPECT_EQ(s.highestScores[0], 111);
    EXPECT_EQ(s.highestScores[2], 333);
    EXPECT_EQ(s.currentScores, 44);
    EXPECT_EQ(s.groupBox[1], 0x4005);
    EXPECT_EQ(s.restoreGame, 0);
    EXPECT_EQ(s.restoreGroupID[0], 20);
    EXPECT_EQ(s.restoreGroupID[1], 7);
    EXPECT_EQ(s.orientation, 3);
    EXPECT_EQ(s.voiceEnable, 1);
    EXPECT_EQ(s.darkBright, 1);
    EXPECT_EQ(s.playType, 2);
    EXPECT_EQ(s.playTimes, 9);
    EXPECT_EQ(s.languageType, 7);
    EXPECT_EQ(s.hearts, 12);
    EXPECT_EQ(s.tickTime, 1700000000);
    EXPECT_EQ(s.showAd, 2);
    EXPECT_EQ(bytesOf(s), handBuiltRecord()) << "the in-memory record is the stored block";
    EXPECT_FALSE(s.isDirty());
}

TEST_F(SettingsTest, FirstLaunchStoresSealedDefaults) {
    NonVolSettings s = loaded();
    expectDefaults(s);
    Bytes b = stored();
    ASSERT_EQ(b.size(), 1020u);
    EXPECT_EQ(getInt(b, 0), 0x1002u);
    EXPECT_EQ(getInt(b, 196), 5u);
    EXPECT_EQ(getInt(b, 172), 1u);
    EXPECT_EQ(getInt(b, 40), 1u);
    EXPECT_EQ(getInt(b, 204), formatCrc(b));
    // The crc in memory is the stored one too, so saving updates both.
    EXPECT_EQ(s.crc, formatCrc(b));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[44 + i], 20);
    for (int i = 3; i < 100; ++i)
        ASSERT_EQ(b[44 + i], 0) << "a fresh record keeps zeros after byte 2";
}

TEST_F(SettingsTest, EveryFlippedBitOutsideTheVersionFailsTheCrc) {
    const Bytes good = handBuiltRecord();
    // Starts at bit 32, after the version, because the version decides whether the crc is looked
    // at. The 8128 flips cover the rest of the block.
    for (std::size_t bit = 32; bit < 1020 * 8; ++bit) {
        Bytes damaged = good;
        damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        // formatCrc overwrites the crc field, so a flip inside it leaves the computed value alone
        // and shows as a mismatch with the damaged field. Elsewhere the computed value itself
        // changes.
        if (bit / 8 >= 204 && bit / 8 < 208) {
            ASSERT_NE(getInt(damaged, 204), formatCrc(damaged)) << "bit " << bit;
        } else {
            ASSERT_NE(formatCrc(damaged), getInt(good, 204)) << "bit " << bit;
        }
    }
}

struct LoadCase {
    const char* label;
    // A function, so the block is built when the case runs and not while the suites are being
    // registered.
    std::function<Bytes()> storedBlock;
    bool expectDefaults;
};

class LoadPaths : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPaths, DamagedRecordsFallBackToDefaultsAndAreReplaced) {
    storeRecord(GetParam().storedBlock());
    NonVolSettings s = loaded();
    if (GetParam().expectDefaults) {
        expectDefaults(s);
        // The refused block is replaced in the store, and a short one grows to the full 1020
        // bytes.
        EXPECT_EQ(stored(), bytesOf(s)) << GetParam().label;
    } else {
        EXPECT_EQ(s.highestScores[1], 222) << GetParam().label;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LoadPaths,
                         ::testing::Values(LoadCase{"a flipped bit in the scores",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        b[9] ^= 0x10;
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"a flipped bit in the crc",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        b[206] ^= 0x01;
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"a flipped bit in the reserved table",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        // 1019 is the last byte under the crc.
                                                        b[1019] ^= 0x80;
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"version 0x1003 with a wrong crc",
                                                    [] {
                                                        // A version above 0x1002 does not get the pass that
                                                        // 0x1000 and 0x1001 have: its wrong crc counts.
                                                        Bytes b = handBuiltRecord(0x1003);
                                                        b[205] ^= 1;
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"shorter than 1020 bytes",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        b.resize(600);
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"empty value", [] { return Bytes{}; }, true},
                                           LoadCase{"short old-version block",
                                                    [] {
                                                        // 0x1000 would be accepted without a crc check, but
                                                        // one missing byte is enough to refuse it: the
                                                        // length counts here too.
                                                        Bytes b = handBuiltRecord(0x1000);
                                                        b.resize(1019);
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"longer than 1020 bytes, good first 1020",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        // The 80 extra bytes lie outside the crc, so the
                                                        // first 1020 are taken.
                                                        b.resize(1100, 0xAB);
                                                        return b;
                                                    },
                                                    false}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(SettingsTest, DefaultsLeaveTheDamagedCellsAfterTheThirdInPlace) {
    Bytes b = handBuiltRecord();
    for (int i = 0; i < 100; ++i) b[44 + i] = 9;
    // Offset 300 is in the reserved table, so the cells themselves are intact when the block is
    // refused.
    b[300] ^= 1;  // damaged: the crc no longer fits
    storeRecord(b);
    NonVolSettings s = loaded();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.restoreGroupID[i], 20);
    // The 9s survive because the block is already in memory when it is refused, and the defaults
    // set just cells 0 to 2.
    for (int i = 3; i < 100; ++i) ASSERT_EQ(s.restoreGroupID[i], 9) << i;
}

TEST_F(SettingsTest, AnOldRecordWithAWrongCrcIsUpgradedNotReset) {
    Bytes b = handBuiltRecord(0x1000);
    // The upgrade has to put 1 into the whole table, so it starts with something else.
    for (int i = 0; i < 202; ++i) putInt(b, 212 + 4 * i, 0xDEAD);
    putInt(b, 204, 0x12345678);  // wrong on purpose
    storeRecord(b);
    NonVolSettings s = loaded();
    EXPECT_EQ(s.version, 0x1002);
    for (int v : s.reservedTable) ASSERT_EQ(v, 1);
    EXPECT_EQ(s.highestScores[0], 111);
    EXPECT_EQ(s.hearts, 12);
    EXPECT_EQ(s.restoreGroupID[1], 7);
    // The upgraded record is saved at once under a new crc, so the next load can go through the
    // ordinary check.
    Bytes after = stored();
    EXPECT_EQ(getInt(after, 0), 0x1002u);
    EXPECT_EQ(getInt(after, 204), formatCrc(after));
    EXPECT_FALSE(s.isDirty());
}

TEST_F(SettingsTest, AGoodLongerValueIsKeptAsStored) {
    Bytes b = handBuiltRecord();
    b.resize(1100, 0xAB);
    storeRecord(b);
    loaded();
    EXPECT_EQ(stored(), b) << "a good record is not rewritten at load";
}

TEST_F(SettingsTest, SettersDirtyOnlyOnChangeAndWriteSavesOnlyWhenDirty) {
    NonVolSettings s = loaded();
    const Bytes before = stored();
    // Play type 1 and 5 hearts are the defaults already, and 4 and -1 lie outside the four scores,
    // so none of the four calls may change anything.
    s.setPlayType(kOnePlayer);
    s.setHearts(5);
    s.setHighestScores(4, 100);
    s.setHighestScores(-1, 100);
    EXPECT_FALSE(s.isDirty());
    s.write();
    EXPECT_EQ(stored(), before);

    s.setHighestScores(1, 500);
    EXPECT_TRUE(s.isDirty());
    EXPECT_EQ(stored(), before) << "setters never save";
    s.write();
    EXPECT_FALSE(s.isDirty());
    Bytes after = stored();
    // Offset 12 is 8 + 4 x 1, the best score of play type 1.
    EXPECT_EQ(getInt(after, 12), 500u);
    EXPECT_EQ(getInt(after, 204), formatCrc(after));
}

TEST_F(SettingsTest, CountersAndClampedSetters) {
    NonVolSettings s = loaded();
    s.setHearts(-3);
    EXPECT_EQ(s.hearts, 0);
    // Clears the dirty flag set by the hearts, so that the check after the incShowAd calls is
    // about those alone.
    s.write();
    s.incShowAd();
    s.incShowAd();
    EXPECT_EQ(s.showAd, 2);
    // The counter runs 0, 1, 2 and back to 0.
    s.incShowAd();
    EXPECT_EQ(s.showAd, 0);
    EXPECT_TRUE(s.isDirty());
    // A negative count is taken as 0 before adding, so the result is 1 and not -4.
    s.playTimes = -5;
    s.incPlayTimes(1);
    EXPECT_EQ(s.playTimes, 1);
    // 0x1013 & 0xFF is 0x13, or 19.
    s.setRestoreGroupID(5, 0x1013);
    EXPECT_EQ(s.restoreGroupID[5], 0x13) << "cells keep the low 8 bits";
    // 0x100000005 is 2^32 + 5; the field is 32 bits wide and keeps 5.
    s.setTickTime(0x100000005LL);
    EXPECT_EQ(s.tickTime, 5);
}

TEST_F(SettingsTest, ASavedRecordSurvivesAReopenedStore) {
    {
        NonVolSettings s = loaded();
        s.setHighestScores(2, 77);
        s.write();
    }
    frames(1);  // the save is committed at the frame's end
    // A second store on the same file sees what was committed to disk, not what the first one
    // holds in memory.
    kiln::KeyValueStore reopened(dataDir / kiln::Engine::kStoreFileName);
    auto b = reopened.bytes(NonVolSettings::kStoreKey);
    ASSERT_TRUE(b);
    EXPECT_EQ(getInt(*b, 16), 77u);
}

TEST_F(SettingsTest, AnyStoredBytesLoadIntoASealedCurrentRecord) {
    // The fixed seed gives the same blocks on each run, so a failing round can be repeated.
    std::mt19937 random(20261222);
    for (int round = 0; round < 150; ++round) {
        // Sizes run from 0 to 1099, to both sides of the 1020 bytes.
        Bytes junk(random() % 1100);
        for (auto& b : junk) b = static_cast<std::uint8_t>(random());
        storeRecord(junk);
        NonVolSettings s = loaded();
        ASSERT_GE(s.version, 0x1002) << "round " << round;
        ASSERT_FALSE(s.isDirty());
        Bytes after = stored();
        ASSERT_GE(after.size(), 1020u);
        // A stored block may be longer than the record, and the crc covers the first 1020 bytes.
        Bytes first(after.begin(), after.begin() + 1020);
        ASSERT_EQ(getInt(first, 204), formatCrc(first)) << "round " << round;
        ASSERT_GE(static_cast<std::int32_t>(getInt(first, 0)), 0x1002);
    }
}

// --- which versions are upgraded, which checked, which reset ---

struct VersionCase {
    const char* label;
    std::int32_t version;
    bool crcRight;
    bool dataKept;  // else the defaults
};
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.label;
}

class VersionCheck : public SettingsTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, OnlyTheKnownOldVersionsAreUpgradedWithoutTheCrc) {
    const VersionCase& c = GetParam();
    Bytes b = handBuiltRecord(static_cast<std::uint32_t>(c.version));
    // Broken after handBuiltRecord has sealed it; byte 205 is part of the crc field, so the data
    // stay intact.
    if (!c.crcRight) b[205] ^= 0x01;
    storeRecord(b);
    NonVolSettings s = loaded();
    if (c.dataKept) {
        EXPECT_EQ(s.version, 0x1002) << c.label;
        EXPECT_EQ(s.highestScores[1], 222) << c.label;
        EXPECT_EQ(s.groupBox[0], 0x2003) << c.label;
        EXPECT_EQ(s.restoreGame, 0) << c.label;
        EXPECT_EQ(s.restoreGroupID[1], 7) << c.label;
        EXPECT_EQ(s.hearts, 12) << c.label;
        EXPECT_FALSE(s.isDirty()) << c.label;
    } else {
        expectDefaults(s);
    }
    const Bytes after = stored();
    // Holds on all paths: kept, upgraded or reset, the store ends up equal to memory.
    EXPECT_TRUE(sameBlock(after, bytesOf(s))) << c.label;
    EXPECT_EQ(getInt(after, 204), formatCrc(after)) << c.label;
}

// Just 0x1000 and 0x1001 get in on their version alone. 0x0002 is 0x1002 with bit 12 lost: a lower
// number, yet refused even with a fitting crc, as are 0, 0x0FFF and the negative versions.
INSTANTIATE_TEST_SUITE_P(
    Settings, VersionCheck,
    ::testing::Values(VersionCase{"0x1000 with a wrong crc", 0x1000, false, true},
                      VersionCase{"0x1001 with a wrong crc", 0x1001, false, true},
                      VersionCase{"0x1001 with a right crc", 0x1001, true, true},
                      VersionCase{"0x0002, 0x1002 with one bit flipped", 0x0002, true, false},
                      VersionCase{"-1", -1, true, false},
                      VersionCase{"the lowest int", kIntMin, true, false},
                      VersionCase{"0", 0, true, false}, VersionCase{"0x0FFF", 0x0FFF, true, false},
                      VersionCase{"0x1002 with a right crc", 0x1002, true, true},
                      VersionCase{"0x1002 with a wrong crc", 0x1002, false, false}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// --- fields out of range in an accepted record ---

// One field of the stored block: what is stored and what read() must leave there. Offsets 44 to
// 143 are the one-byte board cells; every other field is an int.
struct FieldEdit {
    std::size_t offset;
    // Wider than the field, so that negative ints and unsigned byte values fit the same type.
    std::int64_t stored;
    std::int64_t expected;
};
struct FieldCase {
    const char* label;
    // A list, because fields depend on each other: a bad playType falls back to 1, and with no
    // known gamePlayType the stored game is dropped as well, restoreGame going from 0 to 1. With
    // gamePlayType 3 the game stays.
    std::vector<FieldEdit> edits;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.label;
}

void putField(Bytes& b, std::size_t offset, std::int64_t v) {
    if (offset >= 44 && offset < 144) {
        b[offset] = static_cast<std::uint8_t>(v);
    } else {
        // The cast wraps, so -1 is stored as 0xFFFFFFFF.
        putInt(b, offset, static_cast<std::uint32_t>(v));
    }
}

class FieldRanges : public SettingsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRanges, AnAcceptedRecordIsBroughtIntoRangeAndSavedSealed) {
    const FieldCase& c = GetParam();
    // The block the load must leave: the hand-built record with just these fields mended.
    Bytes expected = handBuiltRecord();
    // handBuiltRecord gives version 0x1002 here, so the same block is the goal for both versions:
    // an upgraded record must end up no different from a current one.
    for (const FieldEdit& e : c.edits) putField(expected, e.offset, e.expected);
    sealCrc(expected);
    for (std::uint32_t version : {0x1002u, 0x1001u}) {  // accepted by its crc, or upgraded
        Bytes in = handBuiltRecord(version);
        for (const FieldEdit& e : c.edits) putField(in, e.offset, e.stored);
        // Sealed after the edits; otherwise the 0x1002 block would be refused by its crc and the
        // ranges would not be tested.
        sealCrc(in);
        storeRecord(in);
        NonVolSettings s = loaded();
        EXPECT_TRUE(sameBlock(bytesOf(s), expected)) << c.label << ", version " << version;
        EXPECT_TRUE(sameBlock(stored(), expected)) << c.label << ", version " << version;
        EXPECT_FALSE(s.isDirty()) << c.label;
    }
}

constexpr std::size_t kHearts = 196, kShowAd = 208, kPlayType = 172, kPlayTimes = 188,
                      kCurrentScores = 24, kRestoreGame = 40, kGamePlayType = 4;
constexpr std::size_t highestScore(int playType) {
    return 8 + 4 * playType;
}
// Slots 0, 1 and 2 are at 28, 32 and 36; restoreGame follows at 40.
constexpr std::size_t groupBox(int slot) {
    return 28 + 4 * slot;
}
constexpr std::size_t cell(int index) {
    return 44 + index;
}

// The hand-built record holds a stored game (restoreGame 0) of unknown mode (gamePlayType 0).
INSTANTIATE_TEST_SUITE_P(
    Settings, FieldRanges,
    ::testing::Values(
        FieldCase{"negative hearts", {{kHearts, -1, 0}}},
        FieldCase{"lowest hearts", {{kHearts, kIntMin, 0}}},
        FieldCase{"hearts at the int limit", {{kHearts, kIntMax, NonVolSettings::kMaxHearts}}},
        FieldCase{"no hearts", {{kHearts, 0, 0}}}, FieldCase{"showAd 3", {{kShowAd, 3, 0}}},
        FieldCase{"showAd -1", {{kShowAd, -1, 0}}},
        FieldCase{"showAd at the int limit", {{kShowAd, kIntMax, 0}}},
        FieldCase{"showAd 0", {{kShowAd, 0, 0}}}, FieldCase{"playType 0", {{kPlayType, 0, 0}}},
        FieldCase{"playType 3, no stored game", {{kPlayType, 3, 1}, {kRestoreGame, 1, 1}}},
        FieldCase{"playType -1, no stored game", {{kPlayType, -1, 1}, {kRestoreGame, 1, 1}}},
        FieldCase{"playType 3, a stored game of unknown mode",
                  {{kPlayType, 3, 1}, {kRestoreGame, 0, 1}}},
        FieldCase{"playType 3, a stored hard-mode game",
                  {{kPlayType, 3, 1}, {kRestoreGame, 0, 0}, {kGamePlayType, 3, 3}}},
        FieldCase{"negative playTimes", {{kPlayTimes, -5, 0}}},
        FieldCase{"lowest playTimes", {{kPlayTimes, kIntMin, 0}}},
        FieldCase{"negative currentScores", {{kCurrentScores, -1, 0}}},
        FieldCase{"lowest currentScores", {{kCurrentScores, kIntMin, 0}}},
        FieldCase{"negative best of time play", {{highestScore(0), -1, 0}}},
        FieldCase{"negative best of one player", {{highestScore(1), -7, 0}}},
        FieldCase{"negative best of hard mode", {{highestScore(2), kIntMin, 0}}},
        FieldCase{"negative fourth best", {{highestScore(3), -1, 0}}},
        FieldCase{"slot 0 with the middle slot's bit", {{groupBox(0), 0x4003, 1}}},
        FieldCase{"slot 0 with piece id 19", {{groupBox(0), 0x2013, 1}}},
        FieldCase{"slot 0 with piece id 255", {{groupBox(0), 0x20FF, 1}}},
        FieldCase{"slot 0 with two slot bits", {{groupBox(0), 0x6003, 1}}},
        FieldCase{"slot 0 with bit 8 set", {{groupBox(0), 0x2103, 1}}},
        FieldCase{"slot 0 with a bit above the slot bits", {{groupBox(0), 0x12003, 1}}},
        FieldCase{"slot 0 with no slot bit", {{groupBox(0), 0x0003, 1}}},
        FieldCase{"slot 0 holding 0", {{groupBox(0), 0, 1}}},
        FieldCase{"slot 0 holding -1", {{groupBox(0), -1, 1}}},
        FieldCase{"slot 0 with piece id 0", {{groupBox(0), 0x2000, 0x2000}}},
        FieldCase{"slot 1 with the left slot's bit", {{groupBox(1), 0x2005, 1}}},
        FieldCase{"slot 1 with the right slot's bit", {{groupBox(1), 0x8005, 1}}},
        FieldCase{"slot 1 with piece id 18", {{groupBox(1), 0x4012, 0x4012}}},
        FieldCase{"slot 2 with the middle slot's bit", {{groupBox(2), 0x4005, 1}}},
        FieldCase{"slot 2 with piece id 18", {{groupBox(2), 0x8012, 0x8012}}},
        FieldCase{"restoreGame 2", {{kRestoreGame, 2, 1}}},
        FieldCase{"restoreGame -1", {{kRestoreGame, -1, 1}}},
        FieldCase{"restoreGame 1", {{kRestoreGame, 1, 1}}},
        FieldCase{"cell 0 holding 19", {{cell(0), 19, 20}}},
        FieldCase{"cell 0 holding 21", {{cell(0), 21, 20}}},
        FieldCase{"cell 0 holding 255", {{cell(0), 255, 20}}},
        FieldCase{"cell 0 holding piece 18", {{cell(0), 18, 18}}},
        FieldCase{"cell 0 holding piece 0", {{cell(0), 0, 0}}},
        FieldCase{"cell 99 holding 0x80", {{cell(99), 0x80, 20}}},
        FieldCase{"gamePlayType 4", {{kGamePlayType, 4, 0}}},
        FieldCase{"gamePlayType -1", {{kGamePlayType, -1, 0}}},
        FieldCase{"lowest gamePlayType", {{kGamePlayType, kIntMin, 0}}},
        FieldCase{"gamePlayType of hard mode", {{kGamePlayType, 3, 3}}},
        FieldCase{"gamePlayType of time play", {{kGamePlayType, 1, 1}}},
        // Values every reader takes as they stand: a language code the tables do not have reads
        // as English, any non-zero switch means off or dark, and nothing reads winTimes.
        FieldCase{"unsupported languageType", {{192, 99, 99}}},
        FieldCase{"negative languageType", {{192, -4, -4}}},
        FieldCase{"voiceEnable 2", {{156, 2, 2}}}, FieldCase{"darkBright -3", {{168, -3, -3}}},
        FieldCase{"negative winTimes", {{180, -1, -1}}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(SettingsTest, AnyOldRecordLoadsWithEveryReadFieldInRange) {
    std::mt19937 random(20261223);
    for (int round = 0; round < 100; ++round) {
        Bytes junk(1020);
        for (auto& b : junk) b = static_cast<std::uint8_t>(random());
        // Even rounds are 0x1000, odd ones 0x1001.
        putInt(junk, 0, 0x1000 + round % 2);  // taken without a crc check
        storeRecord(junk);
        NonVolSettings s = loaded();
        for (int playType = 0; playType < 4; ++playType)
            ASSERT_GE(s.highestScores[playType], 0) << "round " << round;
        ASSERT_GE(s.currentScores, 0) << "round " << round;
        for (int slot = 0; slot < 3; ++slot) {
            const std::uint32_t code = static_cast<std::uint32_t>(s.groupBox[slot]);
            // A slot holds 1, or a code whose low byte is a piece id from 0 to 18 and whose upper
            // part is the slot's own bit: 0x2000, 0x4000 or 0x8000. So 0x4012 is right for slot 1,
            // while 0x2013 is wrong for slot 0, since 0x13 is 19.
            ASSERT_TRUE(code == 1 || (code >> 8 == (0x20u << slot) && (code & 0xFF) <= 18))
                << "round " << round << ", slot " << slot << ": " << code;
        }
        ASSERT_TRUE(s.restoreGame == 0 || s.restoreGame == 1) << "round " << round;
        // 19 is the gap: piece ids end at 18, and 20 is the one other value allowed.
        for (std::uint8_t c : s.restoreGroupID) ASSERT_TRUE(c == 20 || c <= 18) << int{c};
        ASSERT_TRUE(s.playType >= 0 && s.playType <= 2) << "round " << round;
        ASSERT_TRUE(s.gamePlayType >= 0 && s.gamePlayType <= 3) << "round " << round;
        ASSERT_GE(s.playTimes, 0) << "round " << round;
        // Below the int limit, so the reward's hearts + 1 cannot overflow.
        ASSERT_TRUE(s.hearts >= 0 && s.hearts < kIntMax) << "round " << round;
        ASSERT_TRUE(s.showAd >= 0 && s.showAd <= 2) << "round " << round;
        const Bytes after = stored();
        ASSERT_TRUE(sameBlock(after, bytesOf(s))) << "round " << round;
        ASSERT_EQ(getInt(after, 204), formatCrc(after)) << "round " << round;
    }
}

// --- counters that must not overflow ---

TEST_F(SettingsTest, TheHeartRewardAndTheGameCountSaturate) {
    Bytes b = handBuiltRecord();
    putInt(b, kHearts, static_cast<std::uint32_t>(kIntMax));
    // One below the limit, so that the first increment reaches it and the second would overflow.
    putInt(b, kPlayTimes, static_cast<std::uint32_t>(kIntMax - 1));
    sealCrc(b);
    storeRecord(b);
    NonVolSettings s = loaded();
    // Loading has already brought hearts down to kMaxHearts, so the sum is one above it and the
    // setter caps it again.
    s.setHearts(s.hearts + 1);  // the reward, as the menu gives it
    EXPECT_EQ(s.hearts, NonVolSettings::kMaxHearts);
    s.setHearts(kIntMax);
    EXPECT_EQ(s.hearts, NonVolSettings::kMaxHearts);
    s.incPlayTimes(1);
    EXPECT_EQ(s.playTimes, kIntMax);
    s.incPlayTimes(1);
    EXPECT_EQ(s.playTimes, kIntMax);
    // An amount as large as the limit: the plain sum would overflow even though each number fits.
    s.incPlayTimes(kIntMax);
    EXPECT_EQ(s.playTimes, kIntMax);
}

TEST_F(SettingsTest, IncShowAdFromOutsideItsCycleCountsFromZero) {
    NonVolSettings s = loaded();
    for (std::int32_t start : {-1, 3, -5, kIntMax, kIntMin}) {
        // Written straight to the field to get past read(), which would mend it; incShowAd has to
        // start from 0 itself, and ends at 1.
        s.showAd = start;
        s.incShowAd();
        EXPECT_EQ(s.showAd, 1) << "from " << start;
    }
}

// --- the stored game's own mode ---

TEST_F(SettingsTest, GamePlayTypeStoresTheModePlusOneAndReadsBackTheMode) {
    NonVolSettings s = loaded();
    EXPECT_EQ(s.gamePlayType, 0);
    EXPECT_EQ(s.storedGamePlayType(), -1) << "a fresh record knows no stored game's mode";
    struct {
        // The field is the mode plus one, so the 0 of a record that has not set it means unknown
        // and reads back as -1. kIntMax must come out as 0 rather than overflow when the one is
        // added.
        std::int32_t playType, field, readBack;
    } const cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 0, -1}, {-1, 0, -1}, {kIntMax, 0, -1}};
    for (const auto& c : cases) {
        s.setGamePlayType(c.playType);
        EXPECT_EQ(s.gamePlayType, c.field) << "play type " << c.playType;
        EXPECT_EQ(s.storedGamePlayType(), c.readBack) << "play type " << c.playType;
    }
    // Fields from 1 to 3 are known modes; anything else, 4 included, reads back as unknown and not
    // as mode 3.
    for (std::int32_t field : {4, -1, kIntMin, kIntMax}) {
        s.gamePlayType = field;
        EXPECT_EQ(s.storedGamePlayType(), -1) << "field " << field;
    }
}

TEST_F(SettingsTest, TheStoredGamesModeOutlivesTheMenusPlayType) {
    {
        NonVolSettings s = loaded();
        s.setGamePlayType(2);
        EXPECT_TRUE(s.isDirty());
        s.setPlayType(kTimePlay);  // the menu's carousel moves on
        s.write();
        s.setGamePlayType(2);
        EXPECT_FALSE(s.isDirty()) << "the same mode again changes nothing";
    }
    // Mode 2 is stored as 3, untouched by setPlayType, which writes a different field.
    EXPECT_EQ(getInt(stored(), kGamePlayType), 3u);
    NonVolSettings reloaded = loaded();
    EXPECT_EQ(reloaded.storedGamePlayType(), 2);
    EXPECT_EQ(reloaded.playType, 0);
}

}  // namespace
}  // namespace quorvex::testing
