// Random source state: arc4random by default, a standard Mersenne Twister once seeded.
#include "engine/base/Random.h"

// standard library
#include <cstdlib>
#include <optional>
#include <random>

namespace kiln {

namespace {
// An empty optional means the system's source is in use. Being local to the function, it is built
// on first use, whatever the order of static initialisation.
std::optional<std::mt19937>& seededSource() {
    static std::optional<std::mt19937> source;
    return source;
}
std::uint64_t& seededDraws() {
    static std::uint64_t draws = 0;
    return draws;
}
}  // namespace

std::uint32_t Random::next() {
    auto& source = seededSource();
    if (!source) return arc4random();
    ++seededDraws();
    // The generator's result type may be wider than 32 bits, but its values fit, so the cast loses
    // nothing.
    return static_cast<std::uint32_t>((*source)());
}

void Random::seed(std::uint32_t seed) {
    // Builds a fresh generator even when one exists; the count restarts with it so that the two
    // stay in step.
    seededSource().emplace(seed);
    seededDraws() = 0;
}

void Random::useSystemSource() {
    seededSource().reset();
    seededDraws() = 0;
}

std::uint64_t Random::drawsSinceSeed() {
    return seededDraws();
}

bool Random::isSeeded() {
    return seededSource().has_value();
}

}  // namespace kiln
