// The settings record: byte layout, CRC rule, load paths, defaults, setters and their dirtiness.
#include "data/NonVolSettings.h"

// standard library
#include <cstring>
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

void putInt(Bytes& b, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t getInt(const Bytes& b, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[offset + i]) << (8 * i);
    return v;
}
// The CRC rule as the stored format defines it: fill constant in crc, zlib crc32 over 1020 bytes.
std::uint32_t formatCrc(Bytes b) {
    putInt(b, 204, NonVolSettings::kCrcFill);
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), b.data(), 1020));
}
void sealCrc(Bytes& b) {
    putInt(b, 204, formatCrc(b));
}

// A record built byte by byte, independent of the struct, with distinct values in every field.
Bytes handBuiltRecord(std::uint32_t version = 0x1002) {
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
    for (int i = 0; i < 202; ++i) putInt(b, 212 + 4 * i, 1);
    sealCrc(b);
    return b;
}

class SettingsTest : public GameTest {
  protected:
    void storeRecord(const Bytes& b) {
        store().setBytes(NonVolSettings::kStoreKey, b);
        store().flush();
    }
    Bytes stored() { return store().bytes(NonVolSettings::kStoreKey).value_or(Bytes{}); }
    NonVolSettings loaded() {
        NonVolSettings s;
        s.read();
        return s;
    }
    static Bytes bytesOf(const NonVolSettings& s) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(&s));
        return Bytes(p, p + 1020);
    }
    void expectDefaults(const NonVolSettings& s) {
        EXPECT_EQ(s.version, 0x1002);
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
    EXPECT_EQ(s.crc, formatCrc(b));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[44 + i], 20);
    for (int i = 3; i < 100; ++i)
        ASSERT_EQ(b[44 + i], 0) << "a fresh record keeps zeros after byte 2";
}

TEST_F(SettingsTest, EveryFlippedBitOutsideTheVersionFailsTheCrc) {
    const Bytes good = handBuiltRecord();
    for (std::size_t bit = 32; bit < 1020 * 8; ++bit) {
        Bytes damaged = good;
        damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        if (bit / 8 >= 204 && bit / 8 < 208) {
            ASSERT_NE(getInt(damaged, 204), formatCrc(damaged)) << "bit " << bit;
        } else {
            ASSERT_NE(formatCrc(damaged), getInt(good, 204)) << "bit " << bit;
        }
    }
}

struct LoadCase {
    const char* label;
    std::function<Bytes()> storedBlock;
    bool expectDefaults;
};

class LoadPaths : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadPaths, DamagedRecordsFallBackToDefaultsAndAreReplaced) {
    storeRecord(GetParam().storedBlock());
    NonVolSettings s = loaded();
    if (GetParam().expectDefaults) {
        expectDefaults(s);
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
                                                        b[1019] ^= 0x80;
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"version 0x1003 with a wrong crc",
                                                    [] {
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
                                                        Bytes b = handBuiltRecord(0x1000);
                                                        b.resize(1019);
                                                        return b;
                                                    },
                                                    true},
                                           LoadCase{"longer than 1020 bytes, good first 1020",
                                                    [] {
                                                        Bytes b = handBuiltRecord();
                                                        b.resize(1100, 0xAB);
                                                        return b;
                                                    },
                                                    false}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(SettingsTest, DefaultsLeaveTheDamagedCellsAfterTheThirdInPlace) {
    Bytes b = handBuiltRecord();
    for (int i = 0; i < 100; ++i) b[44 + i] = 9;
    b[300] ^= 1;  // damaged: the crc no longer fits
    storeRecord(b);
    NonVolSettings s = loaded();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.restoreGroupID[i], 20);
    for (int i = 3; i < 100; ++i) ASSERT_EQ(s.restoreGroupID[i], 9) << i;
}

TEST_F(SettingsTest, AnOldRecordWithAWrongCrcIsUpgradedNotReset) {
    Bytes b = handBuiltRecord(0x1000);
    for (int i = 0; i < 202; ++i) putInt(b, 212 + 4 * i, 0xDEAD);
    putInt(b, 204, 0x12345678);  // wrong on purpose
    storeRecord(b);
    NonVolSettings s = loaded();
    EXPECT_EQ(s.version, 0x1002);
    for (int v : s.reservedTable) ASSERT_EQ(v, 1);
    EXPECT_EQ(s.highestScores[0], 111);
    EXPECT_EQ(s.hearts, 12);
    EXPECT_EQ(s.restoreGroupID[1], 7);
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
    s.setPlayType(1);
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
    EXPECT_EQ(getInt(after, 12), 500u);
    EXPECT_EQ(getInt(after, 204), formatCrc(after));
}

TEST_F(SettingsTest, CountersAndClampedSetters) {
    NonVolSettings s = loaded();
    s.setHearts(-3);
    EXPECT_EQ(s.hearts, 0);
    s.write();
    s.incShowAd();
    s.incShowAd();
    EXPECT_EQ(s.showAd, 2);
    s.incShowAd();
    EXPECT_EQ(s.showAd, 0);
    EXPECT_TRUE(s.isDirty());
    s.playTimes = -5;
    s.incPlayTimes(1);
    EXPECT_EQ(s.playTimes, 1);
    s.setRestoreGroupID(5, 0x1013);
    EXPECT_EQ(s.restoreGroupID[5], 0x13) << "cells keep the low 8 bits";
    s.setTickTime(0x100000005LL);
    EXPECT_EQ(s.tickTime, 5);
}

TEST_F(SettingsTest, ASavedRecordSurvivesAReopenedStore) {
    {
        NonVolSettings s = loaded();
        s.setHighestScores(2, 77);
        s.write();
    }
    kiln::KeyValueStore reopened(dataDir / kiln::Engine::kStoreFileName);
    auto b = reopened.bytes(NonVolSettings::kStoreKey);
    ASSERT_TRUE(b);
    EXPECT_EQ(getInt(*b, 16), 77u);
}

TEST_F(SettingsTest, AnyStoredBytesLoadIntoASealedCurrentRecord) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 150; ++round) {
        Bytes junk(random() % 1100);
        for (auto& b : junk) b = static_cast<std::uint8_t>(random());
        storeRecord(junk);
        NonVolSettings s = loaded();
        ASSERT_GE(s.version, 0x1002) << "round " << round;
        ASSERT_FALSE(s.isDirty());
        Bytes after = stored();
        ASSERT_GE(after.size(), 1020u);
        Bytes first(after.begin(), after.begin() + 1020);
        ASSERT_EQ(getInt(first, 204), formatCrc(first)) << "round " << round;
        ASSERT_GE(static_cast<std::int32_t>(getInt(first, 0)), 0x1002);
    }
}

}  // namespace
}  // namespace quorvex::testing
