// The installed social-network kit.
#include "services/FacebookKit.h"

// standard library
#include <cstdint>
#include <cstdio>

namespace quorvex {

namespace {
// Keeps the one kit pointer the game shares, and turns user identifiers into picture paths. The
// pointer is not owned here, and get() returns null until install() has run.
FacebookKit* installed = nullptr;
}  // namespace

FacebookKit* FacebookKit::get() {
    return installed;
}
void FacebookKit::install(FacebookKit* kit) {
    installed = kit;
}

namespace {
constexpr std::size_t kLongestStem = 64, kCutStem = 46;

bool passesAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}
}  // namespace

std::string pictureFileName(std::string_view userId) {
    std::string stem;
    for (unsigned char c : userId) {
        if (passesAsIs(c)) {
            stem += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the terminating zero: '/' becomes "%2F".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            stem += escaped;
        }
    }
    // An escape always has two digits after its '%', so a lone one cannot collide.
    if (stem.empty()) stem = "%";
    if (stem.size() > kLongestStem) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "~%016llx",
                      static_cast<unsigned long long>(fnv1a(userId)));
        // 46 characters plus '~' and 16 hex digits make 63, within the limit.
        stem = stem.substr(0, kCutStem) + hash;
    }
    return "facebook-images/" + stem + ".png";
}

}  // namespace quorvex
