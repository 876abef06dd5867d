// Random source state: arc4random by default, a standard Mersenne Twister once seeded.
#include "engine/base/Random.h"

// standard library
#include <cstdlib>
#include <optional>
#include <random>

// system
#include <unistd.h>

namespace kiln {

namespace {
// The system's unpredictable source: arc4random, or in a page the browser's crypto source.
std::uint32_t systemRandom() {
#ifdef __EMSCRIPTEN__
    std::uint32_t value = 0;
    getentropy(&value, sizeof value);
    return value;
#else
    return arc4random();
#endif
}

std::optional<std::mt19937>& seededSource() {
    static std::optional<std::mt19937> source;
    return source;
}
}  // namespace

std::uint32_t Random::next() {
    auto& source = seededSource();
    return source ? static_cast<std::uint32_t>((*source)()) : systemRandom();
}

void Random::seed(std::uint32_t seed) {
    seededSource().emplace(seed);
}

void Random::useSystemSource() {
    seededSource().reset();
}

bool Random::isSeeded() {
    return seededSource().has_value();
}

}  // namespace kiln
