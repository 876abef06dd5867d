// What the local social network remembers across launches, kept as JSON in the data folder:
// the scores posted, the dialogs presented (shares, feeds, requests) and whether a login is open.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvex::desktop {

struct SocialDialogRecord {
    std::string kind;                                         // "share", "feed" or "request"
    std::vector<std::pair<std::string, std::string>> params;  // in the order presented
};

class SocialNetworkRecord {
  public:
    static constexpr const char* kFileName = "social-network.json";

    // The record of the player's network in folder, or an empty one when the file is missing,
    // unreadable or belongs to another player (it then starts afresh on the next save).
    static SocialNetworkRecord load(const std::filesystem::path& folder,
                                    const std::string& playerId);

    // Writes the whole record at once (a temporary file renamed over the old one); false on
    // failure, with the old record left whole.
    bool save() const;

    const std::vector<std::int64_t>& postedScores() const { return postedScores_; }
    const std::vector<SocialDialogRecord>& dialogs() const { return dialogs_; }
    std::optional<bool> sessionOpen() const { return sessionOpen_; }  // nothing: never logged in

    void addPostedScore(std::int64_t score) { postedScores_.push_back(score); }
    void addDialog(SocialDialogRecord dialog) { dialogs_.push_back(std::move(dialog)); }
    void setSessionOpen(bool open) { sessionOpen_ = open; }

  private:
    std::filesystem::path file_;
    std::string playerId_;
    std::vector<std::int64_t> postedScores_;
    std::vector<SocialDialogRecord> dialogs_;
    std::optional<bool> sessionOpen_;
};

}  // namespace quorvex::desktop
