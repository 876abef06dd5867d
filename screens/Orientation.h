// The device orientations the host reports: 3 and 4 are the two landscape ones, anything else is
// portrait (1 as the host reports it upright).
#pragma once

// standard library
#include <cstdint>

namespace quorvex {

enum Orientation : std::int32_t { kPortrait = 1, kLandscape = 3, kLandscapeReversed = 4 };

inline constexpr bool isLandscape(std::int32_t orientation) {
    return orientation == kLandscape || orientation == kLandscapeReversed;
}

}  // namespace quorvex
