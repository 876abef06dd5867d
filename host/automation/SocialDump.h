// The dump's social sections: the kit's session and records, the friend race, the friends screen.
#pragma once

// libraries
#include <jansson.h>

namespace quorvex::desktop {

class HostSocialKit;

// {"open", "permissions", "player", "friend_code", "posted_scores", "dialogs": [{"kind",
// "params"}],
//  "race": {"visible", "trophy_visible", "id", "text", "to_beat"}}
json_t* socialSection(const HostSocialKit* kit);

// {"greeting", "avatar_visible", "rows": [{"id", "name", "score", "color"}]}, or nullptr while
// the friends screen does not live.
json_t* facebookScreenSection();

// {"title", "code", "field", "hint", "focused", "caret", "message", "sending"}, or nullptr while
// the befriending dialog does not live.
json_t* friendDialogSection();

}  // namespace quorvex::desktop
