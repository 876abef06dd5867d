// getentropy (the kernel's random source, or the browser's crypto source in a page) and libmd's
// SHA-256.
#include "server/SecretSources.h"

// standard library
#include <algorithm>
#include <cstdint>

// libraries
#include <sha2.h>
#include <unistd.h>

// service
#include "server/Store.h"

namespace quorvex::server {

void fillRandom(std::span<unsigned char> bytes) {
    constexpr std::size_t kMostAtOnce = 256;  // getentropy's own limit
    for (std::size_t at = 0; at < bytes.size(); at += kMostAtOnce)
        if (getentropy(bytes.data() + at, std::min(kMostAtOnce, bytes.size() - at)) != 0)
            throw StoreError("the system's random source failed");
}

Sha256 sha256(std::string_view text) {
    Sha256 digest{};
    SHA2_CTX context;
    SHA256Init(&context);
    SHA256Update(&context, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    SHA256Final(digest.data(), &context);
    return digest;
}

}  // namespace quorvex::server
