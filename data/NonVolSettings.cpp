// Loading, checking, upgrading and saving the settings record in the engine's key-value store.
#include "data/NonVolSettings.h"

// standard library
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <span>
#include <system_error>

// libraries
#include <zlib.h>

// engine
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/KeyValueStore.h"

// game

namespace quorvex {

namespace {
kiln::KeyValueStore& store() {
    return kiln::Engine::get().store();
}

constexpr std::int32_t kUnknownGamePlayType = 0;
constexpr std::int32_t kShowAdCycle = 3;  // an interstitial every third game over

// The two earlier formats, which are upgraded without a CRC check.
bool isUnsealedOldVersion(std::int32_t version) {
    return version == 0x1000 || version == 0x1001;
}
std::int32_t nonNegative(std::int32_t v) {
    return std::max(v, 0);
}
std::int32_t heartsInRange(std::int32_t v) {
    return std::clamp(v, 0, NonVolSettings::kMaxHearts);
}
std::int32_t showAdInRange(std::int32_t v) {
    return v >= 0 && v < kShowAdCycle ? v : 0;
}
// An offer code for the slot is a piece id in the low 8 bits plus exactly that slot's bit.
bool isOfferOrEmpty(std::int32_t code, int slot) {
    const auto bits = static_cast<std::uint32_t>(code);
    return code == kEmptySlot ||
           ((bits & ~0xFFu) == kStoredSlotBits[slot] && (bits & 0xFFu) < kStoredPieceIds);
}
}  // namespace

NonVolSettings* NonVolSettings::getInstance() {
    static NonVolSettings* instance = new NonVolSettings;  // lives to the end of the process
    return instance;
}

NonVolSettings::NonVolSettings() : NonVolRecord{} {}

std::uint32_t NonVolSettings::computeCrc() const {
    NonVolRecord copy = *this;
    copy.crc = kCrcFill;
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(&copy), sizeof(NonVolRecord)));
}

// The store holds the record at once (reads see it) and commits it at the engine's next commit
// point, the end of the frame at the latest: the saves of one move make one commit.
void NonVolSettings::writeImpl() {
    crc = computeCrc();
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(this));
    store().setBytes(kStoreKey, std::span(bytes, sizeof(NonVolRecord)));
    store().flushSoon();
}

void NonVolSettings::write() {
    if (!dirty_) return;
    writeImpl();
    dirty_ = false;
}

std::string NonVolSettings::refusal(std::span<const std::uint8_t> stored) {
    // A block shorter than the record cannot be a record of any version: it is not upgraded into
    // a half-zero record with a bogus unfinished game.
    if (stored.size() < sizeof(NonVolRecord))
        return "is " + std::to_string(stored.size()) + " bytes long, shorter than a record (" +
               std::to_string(sizeof(NonVolRecord)) + " bytes)";
    NonVolSettings record;
    std::memcpy(static_cast<NonVolRecord*>(&record), stored.data(), sizeof(NonVolRecord));
    if (isUnsealedOldVersion(record.version)) return {};
    if (record.version < kCurrentVersion) {
        char version[16];
        std::snprintf(version, sizeof version, "0x%X", static_cast<std::uint32_t>(record.version));
        return std::string("has version ") + version + ", which no record format has";
    }
    if (record.crc != record.computeCrc()) return "fails its CRC check: it is damaged";
    return {};
}

namespace {

// Set by the application; nothing by default (tools and tests without screens).
std::function<void()>& diskFullWarning() {
    static std::function<void()> warn;
    return warn;
}

}  // namespace

void NonVolSettings::read() {
    // Once per launch: each launch opens its store and reads the record from it once.
    store().setFlushFailureHandler([warned = false](bool diskFull) mutable {
        if (!diskFull || warned) return;
        warned = true;
        if (diskFullWarning()) diskFullWarning()();
    });
    auto stored = store().bytes(kStoreKey);
    const std::string refused = stored ? refusal(*stored) : "";
    // The defaults go over what was loaded: cells 3 to 99 of a damaged record stay as they were.
    if (stored && stored->size() >= sizeof(NonVolRecord))
        std::memcpy(static_cast<NonVolRecord*>(this), stored->data(), sizeof(NonVolRecord));
    if (!stored || !refused.empty()) {
        if (stored) keepDamaged(*stored, refused);
        applyDefaults();
    } else {
        crc = computeCrc();
        if (isUnsealedOldVersion(version)) upgrade();
        normalize();  // a good record stays as stored unless a field was out of range
    }
    if (dirty_) {
        write();
    } else {
        store().flush();
    }
}

void NonVolSettings::keepDamaged(std::span<const std::uint8_t> stored, const std::string& why) {
    const std::filesystem::path storeFile = store().file();
    if (storeFile.empty()) return;  // a store in memory only: nothing outlives the run anyway
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::filesystem::path folder = storeFile.parent_path();
    std::filesystem::path kept;
    std::error_code ec;
    for (int n = 1;
         kept.empty() || std::filesystem::exists(std::filesystem::symlink_status(kept, ec)); ++n)
        kept = folder / (std::string("settings-record-damaged-") + stamp +
                         (n == 1 ? "" : "-" + std::to_string(n)) + ".bin");
    std::string problem;
    if (kiln::replaceFile(kept, stored, problem)) {
        kiln::logMessage("the stored settings record " + why + "; kept it in " + kept.string() +
                         " and started from the defaults");
    } else {
        kiln::logMessage("the stored settings record " + why + "; could not keep it (" +
                         kept.string() + ": " + problem + ") and started from the defaults");
    }
}

void NonVolSettings::setDiskFullWarning(std::function<void()> warn) {
    diskFullWarning() = std::move(warn);
}

void NonVolSettings::upgrade() {
    version = kCurrentVersion;
    std::fill(std::begin(reservedTable), std::end(reservedTable), 1);
    dirty_ = true;
}

void NonVolSettings::normalize() {
    for (std::int32_t& best : highestScores) set(best, nonNegative(best));
    set(currentScores, nonNegative(currentScores));
    for (int slot = 0; slot < 3; ++slot)
        replaceUnless(isOfferOrEmpty(groupBox[slot], slot), groupBox[slot], kEmptySlot);
    for (std::uint8_t& cell : restoreGroupID)
        replaceUnless(cell == kStoredEmptyCell || cell < kStoredPieceIds, cell, kStoredEmptyCell);
    replaceUnless(gamePlayType == kUnknownGamePlayType || storedGamePlayType() >= 0, gamePlayType,
                  kUnknownGamePlayType);
    // A stored game is kept only while some field tells its mode, so this rule comes before
    // playType is mended: a game of unknown mode is dropped, not resumed in a guessed one.
    const bool storedModeKnown = storedGamePlayType() >= 0 || isPlayType(playType);
    replaceUnless(restoreGame == kNoStoredGame || (restoreGame == kGameStored && storedModeKnown),
                  restoreGame, kNoStoredGame);
    replaceUnless(isPlayType(playType), playType, std::int32_t{kOnePlayer});
    set(playTimes, nonNegative(playTimes));
    set(hearts, heartsInRange(hearts));
    set(showAd, showAdInRange(showAd));
}

void NonVolSettings::applyDefaults() {
    version = kCurrentVersion;
    gamePlayType = kUnknownGamePlayType;
    std::fill(std::begin(highestScores), std::end(highestScores), 0);
    currentScores = 0;
    std::fill(std::begin(groupBox), std::end(groupBox), kEmptySlot);
    restoreGame = kNoStoredGame;
    // Only the first three cells: the rest keeps what was there.
    std::fill(restoreGroupID, restoreGroupID + 3, kStoredEmptyCell);
    orientation = 1;
    musicEnable = 0;
    musicVolumn = 50;
    voiceEnable = 0;
    voiceVolumn = 50;
    iAdDisabled = 0;
    darkBright = 0;
    playType = kOnePlayer;
    reserved176 = 1;
    winTimes = 0;
    reserved184 = 0;
    playTimes = 0;
    languageType = kiln::Engine::get().device().languageCode();
    hearts = 5;
    tickTime = static_cast<std::int32_t>(std::time(nullptr));
    showAd = 0;
    std::fill(std::begin(reservedTable), std::end(reservedTable), 1);
    dirty_ = true;
}

void NonVolSettings::setHighestScores(int index, std::int32_t v) {
    if (static_cast<unsigned>(index) > 3) return;
    set(highestScores[index], v);
}

void NonVolSettings::setHearts(std::int32_t v) {
    if (v == hearts) return;
    hearts = heartsInRange(v);
    dirty_ = true;
}

void NonVolSettings::incPlayTimes(std::int32_t n) {
    const std::int64_t sum = std::int64_t{nonNegative(playTimes)} + n;
    playTimes = static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    dirty_ = true;
}

void NonVolSettings::incShowAd() {
    showAd = (showAdInRange(showAd) + 1) % kShowAdCycle;
    dirty_ = true;
}

void NonVolSettings::setGamePlayType(std::int32_t type) {
    set(gamePlayType, isPlayType(type) ? type + 1 : kUnknownGamePlayType);
}

std::int32_t NonVolSettings::storedGamePlayType() const {
    return gamePlayType > kUnknownGamePlayType && gamePlayType <= kPlayTypeCount ? gamePlayType - 1
                                                                                 : -1;
}

}  // namespace quorvex
