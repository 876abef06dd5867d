// The platform's uniform 32-bit random source, which can be seeded to replay a run.
#pragma once

// standard library
#include <cstdint>
#include <optional>

namespace kiln {

// The system's arc4random unless seeded; once seeded, a deterministic generator whose sequence
// for a given seed is the same on every machine. Main thread only.
class Random {
  public:
    static std::uint32_t next();
    static void seed(std::uint32_t seed);  // restarts the deterministic sequence of that seed
    static void useSystemSource();
    static bool isSeeded();
    // How many numbers the seeded sequence has given since it was seeded: where a replay of the
    // same seed takes up the sequence. 0 while the system's source is used.
    static std::uint64_t drawsSinceSeed();
    // The seed of the deterministic sequence; nothing while the system's source is used.
    static std::optional<std::uint32_t> seeded();
    // Passes over the seeded sequence's numbers up to drawsSinceSeed, taken by a copy of the
    // sequence elsewhere; nothing when the sequence stands there or beyond already.
    static void passOverTo(std::uint64_t drawsSinceSeed);
};

}  // namespace kiln
