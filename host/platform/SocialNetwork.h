// The local social network that the desktop kit talks to, as a JSON file describes it (the format
// is documented in docs/social-network-format.md; members may be added, none renamed).
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex::desktop {

struct SocialUser {
    std::string id, name, firstName;
    std::int64_t score = 0;
    std::filesystem::path picture;  // empty: the user has no picture
};

// How the network answers one kind of request.
struct SocialAnswer {
    enum class Result { Ok, Fail, Offline };
    Result result = Result::Ok;
    double delay = 0.2;  // seconds until the answer arrives
};

struct SocialNetwork {
    enum class Login { Open, Cancel, Fail };

    SocialUser player;
    std::vector<SocialUser> friends;  // in the file's order
    Login login = Login::Open;
    std::vector<std::string> permissions{"public_profile", "user_friends", "publish_actions"};
    bool storedLogin = false;  // a login is reopened at launch
    SocialAnswer defaultAnswer;
    std::map<std::string, SocialAnswer, std::less<>> answers;  // by request kind

    // The kinds of request that "answers" may name besides "default".
    static const std::vector<std::string_view>& answerKinds();
    SocialAnswer answerFor(std::string_view kind) const;
    const SocialUser* user(std::string_view id) const;  // the player or a friend
};

// Reads a network file. On a fault returns nothing and sets error to a message naming the file and
// the field ("friends[1].score: wants an integer").
std::optional<SocialNetwork> loadSocialNetwork(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace quorvex::desktop
