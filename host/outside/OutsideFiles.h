// The most each kind of file read from outside the program may hold: kiln::readRegularFile checks
// it before a byte is read, so that a huge or sparse file is refused with a message instead of
// filling the memory.
#pragma once

// standard library
#include <cstdint>

namespace quorvex::desktop {

// A recorded game (replay, a best game kept by the host): a long game is tens of kilobytes.
inline constexpr std::uintmax_t kGameRecordLimit = 4u << 20;
// The local social network (--social), a picture it names, the record it keeps in the data folder.
inline constexpr std::uintmax_t kSocialNetworkLimit = 1u << 20;
inline constexpr std::uintmax_t kPictureLimit = 4u << 20;
// A script of commands (--script).
inline constexpr std::uintmax_t kScriptLimit = 4u << 20;
// The device's key for the online service: 32 hex digits and a line end.
inline constexpr std::uintmax_t kDeviceKeyLimit = 1u << 10;

}  // namespace quorvex::desktop
