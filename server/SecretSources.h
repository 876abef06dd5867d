// The two things secrets are made of: the system's random source (getentropy: the kernel's, or the
// browser's in a page) and SHA-256 (libmd's).
#pragma once

// standard library
#include <array>
#include <span>
#include <string_view>

namespace quorvex::server {

using Sha256 = std::array<unsigned char, 32>;

// Fills bytes from the system's random source; throws StoreError when it fails.
void fillRandom(std::span<unsigned char> bytes);
Sha256 sha256(std::string_view text);

}  // namespace quorvex::server
