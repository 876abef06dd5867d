// Checks that a reported best score is the end of the game it comes with, by replaying the game
// through the game's own rules.
#pragma once

// standard library
#include <cstdint>
#include <string>

// game model
#include "core/GameRecord.h"

namespace quorvex::server {

struct Verdict {
    bool verified = false;
    std::string reason;      // why a game was refused, for the error message
    std::int64_t endMs = 0;  // a verified game's time at its end, settled (time play: its clock)
};

class ScoreVerifier {
  public:
    virtual ~ScoreVerifier() = default;
    // The record's mode, start and numbers are the caller's to check (a dealt game's).
    virtual Verdict verify(const model::GameRecord& record, std::int64_t score) const = 0;
};

}  // namespace quorvex::server
