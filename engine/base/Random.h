// The platform's uniform 32-bit random source, which can be seeded to replay a run.
#pragma once

// standard library
#include <cstdint>

namespace kiln {

// The system's arc4random unless seeded; once seeded, a deterministic generator whose sequence
// for a given seed is the same on every machine. Main thread only.
class Random {
  public:
    static std::uint32_t next();
    static void seed(std::uint32_t seed);  // restarts the deterministic sequence of that seed
    static void useSystemSource();
    static bool isSeeded();
};

}  // namespace kiln
