// Tokens, friend codes and hashes as text, over the build's random source and SHA-256
// (server/SecretSources.h).
#include "server/Secrets.h"

// standard library
#include <array>
#include <cstdint>

// service
#include "server/SecretSources.h"

namespace quorvex::server {
namespace {

template <std::size_t N>
std::array<unsigned char, N> randomBytes() {
    std::array<unsigned char, N> bytes{};
    fillRandom(bytes);
    return bytes;
}

std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x3f gives "3f".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string newToken() {
    const auto bytes = randomBytes<32>();
    return hex(bytes.data(), bytes.size());
}

std::string newGameId() {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto bytes = randomBytes<16>();
    std::string id;
    std::uint32_t bits = 0;
    int held = 0;
    for (const unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        // Each byte adds 8 bits and each character takes the top 6 of those held: the first byte
        // leaves 2 over, the second 4, the third none. Older bits run off the top of the word,
        // which does no harm since the mask reads 6 at a time.
        for (held += 8; held >= 6; held -= 6) id += kDigits[(bits >> (held - 6)) & 63];
    }
    // Sixteen bytes are 128 bits, 21 characters and 2 bits, so held is 2 here and the rest is
    // shifted up by 4 to fill the 22nd.
    id += kDigits[(bits << (6 - held)) & 63];  // the last 2 bits
    return id;
}

std::uint32_t newSeed() {
    const auto bytes = randomBytes<4>();
    // Widened before shifting: a byte promotes to int, and 200 << 24 would not fit one.
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

std::string newFriendCode() {
    static_assert(kFriendCodeAlphabet.size() == 32);  // 256 is a multiple: no bias
    std::string code;
    for (const unsigned char byte : randomBytes<8>()) code += kFriendCodeAlphabet[byte % 32];
    return code;
}

std::string secretHash(std::string_view secret) {
    const Sha256 digest = sha256(secret);
    return hex(digest.data(), digest.size());
}

}  // namespace quorvex::server
