// The leaderboard screen's lines on the scores that the service does not rank: a best the device
// keeps unverified, and the in-process service's scores, which are the player's own. In the four
// languages of the host's texts.
#pragma once

// standard library
#include <cstdint>
#include <string>

namespace quorvex::desktop {

// "Unverified best on this device: 4210".
std::string unverifiedBestLine(std::int64_t best);
// That the scores never leave the device.
const char* ownScoresLine();

}  // namespace quorvex::desktop
