// Loading, checking, upgrading and saving the settings record in the engine's key-value store.
#include "data/NonVolSettings.h"

// standard library
#include <algorithm>
#include <cstring>
#include <ctime>
#include <span>

// libraries
#include <zlib.h>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"

namespace quorvex {

namespace {
kiln::KeyValueStore& store() {
    return kiln::Engine::get().store();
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

void NonVolSettings::writeImpl() {
    crc = computeCrc();
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(this));
    store().setBytes(kStoreKey, std::span(bytes, sizeof(NonVolRecord)));
    store().flush();
}

void NonVolSettings::write() {
    if (!dirty_) return;
    writeImpl();
    dirty_ = false;
}

void NonVolSettings::read() {
    auto stored = store().bytes(kStoreKey);
    // A block shorter than the record cannot be a record of any version: treat it as missing
    // rather than upgrading a half-zero record into a bogus unfinished game.
    if (!stored || stored->size() < sizeof(NonVolRecord)) {
        applyDefaults();
        writeImpl();
        dirty_ = false;
        return;
    }
    auto* record = reinterpret_cast<std::uint8_t*>(static_cast<NonVolRecord*>(this));
    std::memcpy(record, stored->data(), std::min(stored->size(), sizeof(NonVolRecord)));
    const std::uint32_t storedCrc = crc;
    crc = computeCrc();
    if (version <= 0x1001) {
        version = kCurrentVersion;
        std::fill(std::begin(reservedTable), std::end(reservedTable), 1);
    } else if (storedCrc != crc) {
        applyDefaults();
    } else {
        store().flush();
        return;
    }
    writeImpl();
    dirty_ = false;
}

void NonVolSettings::applyDefaults() {
    version = kCurrentVersion;
    reserved4 = 0;
    std::fill(std::begin(highestScores), std::end(highestScores), 0);
    currentScores = 0;
    std::fill(std::begin(groupBox), std::end(groupBox), 1);
    restoreGame = 1;
    std::fill(restoreGroupID, restoreGroupID + 3, 20);  // the rest keeps what was there
    orientation = 1;
    musicEnable = 0;
    musicVolumn = 50;
    voiceEnable = 0;
    voiceVolumn = 50;
    iAdDisabled = 0;
    darkBright = 0;
    playType = 1;
    reserved176 = 1;
    winTimes = 0;
    reserved184 = 0;
    playTimes = 0;
    languageType = kiln::Engine::get().device().languageCode();
    hearts = 5;
    tickTime = static_cast<std::int32_t>(std::time(nullptr));
    showAd = 0;
    std::fill(std::begin(reservedTable), std::end(reservedTable), 1);
}

void NonVolSettings::setHighestScores(int index, std::int32_t v) {
    if (static_cast<unsigned>(index) > 3) return;
    set(highestScores[index], v);
}

void NonVolSettings::setHearts(std::int32_t v) {
    if (v == hearts) return;
    hearts = std::max(v, 0);
    dirty_ = true;
}

void NonVolSettings::incPlayTimes(std::int32_t n) {
    playTimes = std::max(playTimes, 0) + n;
    dirty_ = true;
}

void NonVolSettings::incShowAd() {
    showAd = (showAd + 1) % 3;
    dirty_ = true;
}

}  // namespace quorvex
