// The bot's checks, each reading the game's own state and naming the first thing it finds wrong.
#include "host/automation/Invariants.h"

// standard library
#include <algorithm>
#include <cstring>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Node.h"

// game
#include "data/NonVolSettings.h"
#include "screens/FacebookLayer.h"
#include "screens/GameData.h"
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/LanguageLayer.h"
#include "screens/board/GameLayer.h"

namespace quorvex::desktop {

namespace {

std::string hex(unsigned value) {
    // Sixteen bytes leave room to spare: a 32-bit value needs at most "0x", eight digits and the
    // terminator, 11 in all. 255 comes out as "0xff".
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// One class of dialog: how to recognise its nodes and where its live instance is kept.
struct DialogClass {
    const char* name;
    bool (*isOne)(kiln::Node*);
    kiln::Node* (*live)();
};

// Builds one row of the table checkDialogs walks. Neither lambda captures anything, so both
// convert to the plain function pointers DialogClass stores. The live instance is asked for at
// each call, so a row stays valid when a dialog is closed and opened again.
template <class Dialog>
DialogClass dialogClass(const char* name) {
    return {name, [](kiln::Node* n) { return dynamic_cast<Dialog*>(n) != nullptr; },
            []() -> kiln::Node* { return Dialog::sharedSettingsLayer(); }};
}

}  // namespace

std::optional<std::string> checkCells(const rules::Cells& cells) {
    for (int i = 0; i < rules::kCellCount; ++i) {
        const int code = cells[i];
        // A code without the occupied bit normally falls below zero here, so the one range test
        // catches both a missing bit and an unknown piece. kOccupiedBit + kPieceCount is the first
        // code too high.
        const int id = code - rules::kOccupiedBit;
        if (code != rules::kEmptyCode && (id < 0 || id >= rules::kPieceCount))
            return "cell " + std::to_string(i) + " holds code " + hex(static_cast<unsigned>(code));
    }
    return std::nullopt;
}

std::optional<std::string> checkTray() {
    const std::vector<unsigned>& waiting = GameLayer::fgroupBoxeslist;
    if (waiting.size() > 3)
        return "the tray lists " + std::to_string(waiting.size()) + " waiting pieces";
    bool slotTaken[3] = {};
    for (unsigned code : waiting) {
        const int slot = rules::slotOf(code);
        const unsigned slotBits =
            code & (rules::kSlotBits[0] | rules::kSlotBits[1] | rules::kSlotBits[2]);
        // The sign test must come first, as slot indexes kSlotBits. Comparing all the slot bits at
        // once also rejects a code that carries two of them.
        const bool oneSlotBit = slot >= 0 && slotBits == rules::kSlotBits[slot];
        // The low byte is the piece id, and no bit may be set outside it and the slot bits.
        const bool knownPiece =
            (code & 0xFF) < rules::kPieceCount && (code & ~(0xFFu | slotBits)) == 0;
        // This return has to precede the slotTaken and fpgroupbox lookups, which rely on a valid
        // slot.
        if (!oneSlotBit || !knownPiece) return "the tray lists the bad offer code " + hex(code);
        if (slotTaken[slot]) return "two waiting pieces share slot " + std::to_string(slot);
        slotTaken[slot] = true;
        const GroupBoxSprite* piece = GameLayer::fpgroupbox[slot];
        if (!piece)
            return "slot " + std::to_string(slot) + " lists " + hex(code) + " but has no piece";
        if (piece->fgroupCode != code || piece->fplaced)
            return "slot " + std::to_string(slot) + " lists " + hex(code) + " but holds " +
                   hex(piece->fgroupCode) + (piece->fplaced ? ", placed" : "");
    }
    return std::nullopt;
}

std::optional<std::string> checkScore(std::uint32_t expected) {
    // Points still held in faddScore count too, so moving them into fcurScore does not upset the
    // check: 120 + 30 and 150 + 0 both match an expected 150.
    const std::uint32_t held = GameData::fcurScore + GameData::faddScore;
    if (held == expected) return std::nullopt;
    return "the score is " + std::to_string(held) + " but the moves add up to " +
           std::to_string(expected);
}

std::optional<std::string> checkStoredRecord(std::optional<std::span<const std::uint8_t>> stored,
                                             const NonVolSettings& inMemory) {
    if (!stored) return "no settings record is stored";
    // The memcpy and the comparison below both assume exactly this size.
    if (stored->size() != sizeof(NonVolRecord))
        return "the stored record is " + std::to_string(stored->size()) + " bytes long";
    NonVolSettings copy;
    // The cast limits the copy to the NonVolRecord part, leaving the other members of
    // NonVolSettings as constructed.
    std::memcpy(static_cast<NonVolRecord*>(&copy), stored->data(), sizeof(NonVolRecord));
    if (copy.computeCrc() != copy.crc)
        return "the stored record's CRC " + hex(copy.crc) + " does not check out (" +
               hex(copy.computeCrc()) + ")";
    const auto* memory =
        reinterpret_cast<const std::uint8_t*>(static_cast<const NonVolRecord*>(&inMemory));
    // A dirty record has changes not yet stored, so a difference is expected then and only the
    // size and CRC are checked.
    if (!inMemory.isDirty() && !std::equal(stored->begin(), stored->end(), memory)) {
        const auto at = std::mismatch(stored->begin(), stored->end(), memory).first;
        return "the stored record differs from the clean record in memory at byte " +
               std::to_string(at - stored->begin());
    }
    return std::nullopt;
}

std::optional<std::string> checkDialogs(kiln::Node* root) {
    static const DialogClass classes[] = {dialogClass<GameOptionLayer>("GameOptionLayer"),
                                          dialogClass<GameOverLayer>("GameOverLayer"),
                                          dialogClass<LanguageLayer>("LanguageLayer"),
                                          dialogClass<FacebookLayer>("FacebookLayer")};
    // With no scene there is nothing to search, which counts as a pass.
    if (!root) return std::nullopt;
    for (const DialogClass& dialog : classes) {
        int count = 0;
        bool strayNode = false;
        root->forEachInDrawOrder([&](kiln::Node* node) {
            if (!dialog.isOne(node)) return;
            ++count;
            strayNode = strayNode || node != dialog.live();
        });
        // Tested before strayNode because two instances always set that flag as well, and the
        // count is the clearer message. A count of zero passes.
        if (count > 1)
            return std::string(dialog.name) + " has " + std::to_string(count) + " instances";
        if (strayNode) return std::string(dialog.name) + " is shown but is not the live instance";
    }
    return std::nullopt;
}

// Runs the checks in a fixed order and returns the first failure. Without an expected score, only
// the score check is skipped.
std::optional<std::string> checkGame(std::optional<std::uint32_t> expectedScore) {
    kiln::Engine& engine = kiln::Engine::get();
    if (auto broken = checkCells(GameLayer::cells())) return broken;
    if (auto broken = checkTray()) return broken;
    if (expectedScore)
        if (auto broken = checkScore(*expectedScore)) return broken;
    const auto stored = engine.store().bytes(NonVolSettings::kStoreKey);
    // The span owns no bytes, so stored must stay in scope until the check is done. If nothing is
    // stored, bytes stays empty and checkStoredRecord reports it.
    std::optional<std::span<const std::uint8_t>> bytes;
    if (stored) bytes = std::span<const std::uint8_t>(*stored);
    if (auto broken = checkStoredRecord(bytes, *NonVolSettings::getInstance())) return broken;
    return checkDialogs(engine.stage().runningScene());
}

}  // namespace quorvex::desktop
