// Without an account every request ends at once, as a failed one would.
#include "host/DesktopFacebookKit.h"

// engine
#include "engine/app/Engine.h"

namespace quorvex::desktop {

namespace {
constexpr int kNotLoggedIn = 1;  // the error code of dialogs that need a session
void post(const char* event) {
    kiln::Engine::get().input().dispatchCustom(event);
}
}  // namespace

void DesktopFacebookKit::open(bool, const std::vector<std::string>&, int, int) {
    post(facebook_events::kLoginStatusChanged);
}

void DesktopFacebookKit::fetchFriends() {
    post(facebook_events::kFriendsFetched);
}
void DesktopFacebookKit::fetchScores() {
    post(facebook_events::kScoresFetched);
}

void DesktopFacebookKit::presentShareDialog(const ShareParams&,
                                            std::function<void(int, int)> done) {
    if (done) done(0, kNotLoggedIn);
}

void DesktopFacebookKit::presentFeedDialog(const std::string&, const std::string&,
                                           const std::string&,
                                           std::function<void(int, const std::string&)> done) {
    if (done) done(kNotLoggedIn, "");
}

void DesktopFacebookKit::presentRequestDialog(
    const RequestParams&,
    std::function<void(int, const std::string&, const std::vector<std::string>&)> done) {
    if (done) done(kNotLoggedIn, "", {});
}

}  // namespace quorvex::desktop
