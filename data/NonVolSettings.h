// The settings record: best scores, the unfinished game, switches and counters, kept in 1020 bytes.
#pragma once

// standard library
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>

namespace quorvex {

// The play types, as the record stores them (playType, highestScores' index, gamePlayType - 1).
enum PlayType : std::int32_t { kTimePlay = 0, kOnePlayer = 1, kHardMode = 2 };
inline constexpr std::int32_t kPlayTypeCount = 3;
inline constexpr bool isPlayType(std::int32_t v) {
    return v >= 0 && v < kPlayTypeCount;
}

// restoreGame: whether an unfinished game is stored.
inline constexpr std::int32_t kGameStored = 0, kNoStoredGame = 1;
// groupBox: the slot of the unfinished game holds no piece.
inline constexpr std::int32_t kEmptySlot = 1;
// An offer stored in groupBox: a piece id (0 to kStoredPieceIds - 1) plus its slot's bit.
inline constexpr std::uint32_t kStoredSlotBits[3] = {0x2000, 0x4000, 0x8000};
inline constexpr int kStoredPieceIds = 19;
// restoreGroupID: a cell's piece id, or this when the cell is empty.
inline constexpr std::uint8_t kStoredEmptyCell = 20;

// The stored layout. Offsets and sizes are the stored format; integers are little-endian.
struct NonVolRecord {
    std::int32_t version;
    // The stored game's mode, apart from the menu's playType: its play type + 1, or 0 when unknown
    // (records written before the field: the stored game's mode is playType).
    std::int32_t gamePlayType;
    std::int32_t highestScores[4];  // by play type; element 3 unused
    std::int32_t currentScores;
    std::int32_t groupBox[3];  // offers of the unfinished game, or kEmptySlot
    std::int32_t restoreGame;  // kGameStored or kNoStoredGame
    std::uint8_t restoreGroupID[100];
    std::int32_t orientation;
    std::int32_t musicEnable;
    std::int32_t musicVolumn;
    std::int32_t voiceEnable;  // 0: sound effects on
    std::int32_t voiceVolumn;
    std::int32_t iAdDisabled;
    std::int32_t darkBright;  // 0: bright theme
    std::int32_t playType;    // a PlayType
    std::int32_t reserved176;
    std::int32_t winTimes;
    std::int32_t reserved184;
    std::int32_t playTimes;
    std::int32_t languageType;
    std::int32_t hearts;
    std::int32_t tickTime;
    std::uint32_t crc;
    std::int32_t showAd;  // 0, 1 or 2
    std::int32_t reservedTable[202];
};
static_assert(sizeof(NonVolRecord) == 1020);
static_assert(offsetof(NonVolRecord, gamePlayType) == 4);
static_assert(offsetof(NonVolRecord, restoreGroupID) == 44);
static_assert(offsetof(NonVolRecord, orientation) == 144);
static_assert(offsetof(NonVolRecord, crc) == 204);
static_assert(offsetof(NonVolRecord, reservedTable) == 212);
static_assert(std::endian::native == std::endian::little,
              "the record is stored as it lies in memory");

class NonVolSettings : public NonVolRecord {
  public:
    static constexpr const char* kStoreKey = "nonvol_whole";
    static constexpr std::int32_t kCurrentVersion = 0x1002;
    static constexpr std::uint32_t kCrcFill = 0xC0DEC0DE;  // sits in crc while the CRC is computed
    // Hearts stop one below the int limit, so that the reward's hearts + 1 is always defined.
    static constexpr std::int32_t kMaxHearts = std::numeric_limits<std::int32_t>::max() - 1;

    static NonVolSettings* getInstance();
    NonVolSettings();  // all record bytes zero, clean; the game uses the singleton

    void read();
    // How the player is told, once a launch, that saves fail for want of room on the disk: set
    // by the application (a toast), so that the record needs nothing of the screens.
    static void setDiskFullWarning(std::function<void()> warn);
    void write();
    bool isDirty() const { return dirty_; }

    void setVersion(std::int32_t v) { set(version, v); }
    void setCurrentScores(std::int32_t v) { set(currentScores, v); }
    void setRestoreGame(std::int32_t v) { set(restoreGame, v); }
    void setOrientation(std::int32_t v) { set(orientation, v); }
    void setMusicEnable(std::int32_t v) { set(musicEnable, v); }
    void setMusicVolumn(std::int32_t v) { set(musicVolumn, v); }
    void setVoiceEnable(std::int32_t v) { set(voiceEnable, v); }
    void setVoiceVolumn(std::int32_t v) { set(voiceVolumn, v); }
    void setiAdDisabled(std::int32_t v) { set(iAdDisabled, v); }
    void setdarkBright(std::int32_t v) { set(darkBright, v); }
    void setPlayType(std::int32_t v) { set(playType, v); }
    // The best score of a play type (0 for a value that indexes no score).
    std::int32_t highestScoreOf(std::int32_t type) const {
        return type >= 0 && type < 4 ? highestScores[type] : 0;
    }
    void setWinTimes(std::int32_t v) { set(winTimes, v); }
    void setLanguageType(std::int32_t v) { set(languageType, v); }
    void setTickTime(std::int64_t seconds) { set(tickTime, static_cast<std::int32_t>(seconds)); }
    void setHighestScores(int index, std::int32_t v);
    void setGroupBox(int index, std::int32_t v) { set(groupBox[index], v); }
    void setRestoreGroupID(int index, std::int32_t v) {
        set(restoreGroupID[index], static_cast<std::uint8_t>(v));
    }
    void setHearts(std::int32_t v);     // kept in 0 to kMaxHearts
    void incPlayTimes(std::int32_t n);  // saturates at the int limit
    void incShowAd();                   // 0, 1, 2, 0, ...; a value out of that range counts as 0
    // Keeps the mode of the game in the snapshot; a value that is no play type stores "unknown".
    void setGamePlayType(std::int32_t type);
    // The stored game's play type, or -1 when the record does not know it.
    std::int32_t storedGamePlayType() const;

    // The record's CRC-32 with the fill constant in place of crc.
    std::uint32_t computeCrc() const;

    // Why read() would not take these stored bytes as a record and put the defaults in their
    // place ("is 12 bytes long, ..."), or "" when it takes them.
    static std::string refusal(std::span<const std::uint8_t> stored);

  private:
    template <class T>
    void set(T& field, T value) {
        if (field == value) return;
        field = value;
        dirty_ = true;
    }
    template <class T>
    void replaceUnless(bool valid, T& field, T fallback) {
        if (!valid) set(field, fallback);
    }
    void writeImpl();
    void applyDefaults();
    // Keeps refused stored bytes in a file named with the time beside the store, and says where.
    static void keepDamaged(std::span<const std::uint8_t> stored, const std::string& why);
    void upgrade();
    // Brings every field the game reads into its range; dirty when anything changed.
    void normalize();

    bool dirty_ = false;
};

}  // namespace quorvex
