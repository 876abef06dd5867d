// OpenSSL's random source and digest: well kept, and already on every machine that has libpq.
#include "server/Secrets.h"

// standard library
#include <array>
#include <cstdint>

// libraries
#include <openssl/evp.h>
#include <openssl/rand.h>

// service
#include "server/Store.h"

namespace quorvex::server {
namespace {

template <std::size_t N>
std::array<unsigned char, N> randomBytes() {
    std::array<unsigned char, N> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(N)) != 1)
        throw StoreError("the system's random source failed");
    return bytes;
}

std::string hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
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

std::string newFriendCode() {
    static_assert(kFriendCodeAlphabet.size() == 32);  // 256 is a multiple: no bias
    std::string code;
    for (const unsigned char byte : randomBytes<8>()) code += kFriendCodeAlphabet[byte % 32];
    return code;
}

std::string secretHash(std::string_view secret) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1)
        throw StoreError("SHA-256 failed");
    return hex(digest.data(), length);
}

}  // namespace quorvex::server
