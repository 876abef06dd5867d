// OpenSSL's random source and digest: well kept, and already on every machine that has libpq.
#include "server/SecretSources.h"

// libraries
#include <openssl/evp.h>
#include <openssl/rand.h>

// service
#include "server/Store.h"

namespace quorvex::server {

void fillRandom(std::span<unsigned char> bytes) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw StoreError("the system's random source failed");
}

Sha256 sha256(std::string_view text) {
    Sha256 digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw StoreError("SHA-256 failed");
    return digest;
}

}  // namespace quorvex::server
