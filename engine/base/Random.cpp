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
std::uint32_t& seededSeed() {
    static std::uint32_t seed = 0;
    return seed;
}
std::uint64_t& seededDraws() {
    static std::uint64_t draws = 0;
    return draws;
}
}  // namespace

std::uint32_t Random::next() {
    auto& source = seededSource();
    if (!source) return systemRandom();
    ++seededDraws();
    return static_cast<std::uint32_t>((*source)());
}

void Random::seed(std::uint32_t seed) {
    seededSource().emplace(seed);
    seededSeed() = seed;
    seededDraws() = 0;
}

void Random::useSystemSource() {
    seededSource().reset();
    seededDraws() = 0;
}

std::uint64_t Random::drawsSinceSeed() {
    return seededDraws();
}

std::optional<std::uint32_t> Random::seeded() {
    if (!seededSource()) return std::nullopt;
    return seededSeed();
}

void Random::passOverTo(std::uint64_t drawsSinceSeed) {
    auto& source = seededSource();
    if (!source || drawsSinceSeed <= seededDraws()) return;
    source->discard(drawsSinceSeed - seededDraws());
    seededDraws() = drawsSinceSeed;
}

bool Random::isSeeded() {
    return seededSource().has_value();
}

}  // namespace kiln
