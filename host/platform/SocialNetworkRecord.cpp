// Reads and writes the network's remembered state with jansson; a damaged file starts afresh.
#include "host/platform/SocialNetworkRecord.h"

// standard library
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// libraries
#include <jansson.h>

// engine
#include "engine/io/Files.h"

// host
#include "host/outside/OutsideFiles.h"

namespace quorvex::desktop {

namespace {
// Carries the record between memory and its JSON file. load fills a record from the file and skips
// whatever has the wrong type, while save builds a fresh tree from the whole record and replaces
// the file with it. Both use the same member names, so a change to one must be made in the other.
// The path and the player's id are set by load, and save depends on them.
std::string textOf(json_t* value) {
    return json_is_string(value) ? std::string(json_string_value(value), json_string_length(value))
                                 : std::string();
}

SocialDialogRecord dialogOf(json_t* value) {
    SocialDialogRecord dialog{textOf(json_object_get(value, "kind")), {}};
    json_t* params = json_object_get(value, "params");
    const char* key = nullptr;
    json_t* member = nullptr;
    // Runs no turns when params is missing or not an object; a value that is not a text becomes an
    // empty one.
    json_object_foreach(params, key, member) dialog.params.emplace_back(key, textOf(member));
    return dialog;
}
}  // namespace

SocialNetworkRecord SocialNetworkRecord::load(const std::filesystem::path& folder,
                                              const std::string& playerId) {
    SocialNetworkRecord record;
    // Set before anything can fail, so that even an empty record knows where to save and for whom.
    record.file_ = folder / kFileName;
    record.playerId_ = playerId;
    // Read as a regular file only: a pipe in its place would hold the launch.
    std::string problem;
    const std::optional<std::string> text =
        kiln::readRegularText(record.file_, kSocialNetworkLimit, problem);
    json_t* root = text ? json_loadb(text->data(), text->size(), JSON_ALLOW_NUL, nullptr) : nullptr;
    if (!root) return record;
    // For another player's file the lists stay empty, and the next save overwrites it.
    if (textOf(json_object_get(root, "player")) == playerId) {
        json_t* scores = json_object_get(root, "posted_scores");
        // A missing list counts as size 0. Bad entries are dropped singly: [120, "x", 300] gives
        // 120 and 300.
        for (std::size_t i = 0; i < json_array_size(scores); ++i)
            if (json_t* s = json_array_get(scores, i); json_is_integer(s))
                record.postedScores_.push_back(json_integer_value(s));
        json_t* dialogs = json_object_get(root, "dialogs");
        for (std::size_t i = 0; i < json_array_size(dialogs); ++i)
            if (json_t* d = json_array_get(dialogs, i); json_is_object(d))
                record.dialogs_.push_back(dialogOf(d));
        // Anything but a boolean leaves the state unset, which is distinct from false.
        if (json_t* open = json_object_get(root, "session_open"); json_is_boolean(open))
            record.sessionOpen_ = json_is_true(open);
    }
    json_decref(root);
    return record;
}

bool SocialNetworkRecord::save() const {
    json_t* root = json_object();
    // The _new calls take over the value's reference, so releasing root later frees the whole
    // tree.
    json_object_set_new(root, "player", json_stringn(playerId_.data(), playerId_.size()));
    json_t* scores = json_array();
    for (std::int64_t s : postedScores_) json_array_append_new(scores, json_integer(s));
    json_object_set_new(root, "posted_scores", scores);
    json_t* dialogs = json_array();
    for (const SocialDialogRecord& d : dialogs_) {
        json_t* params = json_object();
        for (const auto& [key, value] : d.params)
            json_object_set_new(params, key.c_str(), json_stringn(value.data(), value.size()));
        json_array_append_new(dialogs,
                              json_pack("{s:s,s:o}", "kind", d.kind.c_str(), "params", params));
    }
    json_object_set_new(root, "dialogs", dialogs);
    // Left out while unknown, so that the next load finds it unset again.
    if (sessionOpen_) json_object_set_new(root, "session_open", json_boolean(*sessionOpen_));

    char* text = json_dumps(root, JSON_INDENT(1) | JSON_PRESERVE_ORDER);
    json_decref(root);
    // Stands for the case where no text was produced, since replaceFile is then never called to
    // give its own reason.
    std::string problem = "out of memory";
    const bool written =
        text &&
        kiln::replaceFile(file_, {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)},
                          problem);
    std::free(text);
    if (!written)
        std::fprintf(stderr, "quorvex: cannot save the social network's record %s: %s\n",
                     file_.c_str(), problem.c_str());
    return written;
}

}  // namespace quorvex::desktop
