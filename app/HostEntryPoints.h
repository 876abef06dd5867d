// The calls the host activity makes into the game, on the engine thread.
#pragma once

// standard library
#include <string>

namespace quorvex::host_entry {

void orientationChanged(int orientation);    // 3: landscape
void buildVersion(const std::string& text);  // the application's version name
void signInResult(int result);               // 1: signed in
void rewardedAdvertWatched(int value);       // the value is not inspected

}  // namespace quorvex::host_entry
