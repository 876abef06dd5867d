// Each change is written whole at once: a full disk keeps the file as it was.
#include "host/online/UnverifiedBests.h"

// standard library
#include <cstdlib>
#include <system_error>

// libraries
#include <jansson.h>

// engine
#include "engine/base/Log.h"
#include "engine/io/Files.h"

// host
#include "host/online/ServiceClient.h"

namespace quorvex::desktop {

namespace {
// A board per mode and a score each: far below this.
constexpr std::uintmax_t kFileLimit = 64u << 10;
}  // namespace

// Entries are judged one by one: a value that is no integer or is out of range is skipped and the
// others stay. Text that is not a JSON object gives the loop nothing to walk, so the map starts
// empty.
UnverifiedBests::UnverifiedBests(std::filesystem::path file) : file_(std::move(file)) {
    std::string problem;
    const std::optional<std::string> text = kiln::readRegularText(file_, kFileLimit, problem);
    if (!text) return;
    JsonValue root(json_loadb(text->data(), text->size(), 0, nullptr));
    const char* board = nullptr;
    json_t* score = nullptr;
    json_object_foreach(root.get(), board, score) {
        // The range is checked before the cast, which would wrap: 4294967296 would come in as 0.
        if (json_is_integer(score) && json_integer_value(score) >= 0 &&
            json_integer_value(score) <= 0xFFFFFFFFLL)
            bests_[board] = static_cast<std::uint32_t>(json_integer_value(score));
    }
}

std::optional<std::uint32_t> UnverifiedBests::best(const std::string& board) const {
    const auto found = bests_.find(board);
    return found == bests_.end() ? std::nullopt : std::optional(found->second);
}

void UnverifiedBests::keep(const std::string& board, std::uint32_t score) {
    // An equal score returns here too, so a repeated best costs no write: with 500 kept, 500 is
    // dropped and 501 replaces it.
    if (const auto kept = best(board); kept && *kept >= score) return;
    bests_[board] = score;
    save();
}

void UnverifiedBests::verified(const std::string& board, std::uint32_t score) {
    const auto found = bests_.find(board);
    // With 500 kept, a verified 400 leaves it and a verified 500 removes it.
    if (found == bests_.end() || found->second > score) return;
    bests_.erase(found);
    save();
}

void UnverifiedBests::save() const {
    JsonValue root(json_object());
    // json_object_set_new takes over the reference to the new integer, so only the root is left to
    // release.
    for (const auto& [board, score] : bests_)
        json_object_set_new(root.get(), board.c_str(), json_integer(score));
    char* text = json_dumps(root.get(), JSON_COMPACT | JSON_SORT_KEYS);
    if (!text) return;
    // json_dumps hands over a malloc'd string: it is copied first, then freed with std::free.
    const std::string line = std::string(text) + "\n";
    std::free(text);
    // ec is not read: a folder that could not be made shows up as a failed write below, which is
    // logged. The map keeps its change either way, and the next save writes it again.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string problem;
    if (!kiln::replaceFile(file_, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()},
                           problem))
        kiln::logMessage("the unverified best cannot be kept (cannot write " + file_.string() +
                         ": " + problem + ")");
}

}  // namespace quorvex::desktop
