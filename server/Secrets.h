// Tokens, friend codes and the hashes under which secrets are stored.
#pragma once

// standard library
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvex::server {

// 32 random bytes from the system's source, as 64 hexadecimal digits.
std::string newToken();
// A dealt game's id: 16 random bytes (128 bits) as 22 characters of URL-safe base64.
std::string newGameId();
// A dealt game's seed: 32 random bits.
std::uint32_t newSeed();
// 8 characters of the friend-code alphabet (no 0, O, 1 or I).
std::string newFriendCode();
inline constexpr std::string_view kFriendCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// SHA-256 of the text, as 64 hexadecimal digits: what the store keeps of a token or device key.
std::string secretHash(std::string_view secret);

}  // namespace quorvex::server
