// Checks that a reported best score is the end of the game it comes with, by replaying the game
// through the game's own rules.
#pragma once

// standard library
#include <cstdint>
#include <string>

// libraries
#include <jansson.h>

namespace quorvex::server {

struct Verdict {
    enum class Result { Verified, Refused, Unverified };
    Result result = Result::Unverified;
    std::string reason;  // why a game was refused, for the error message
};

class ScoreVerifier {
  public:
    virtual ~ScoreVerifier() = default;
    // playType: a mode's, as core/Modes.h has them (3 is no mode's). game: the report's "game"
    // member, the replay as a JSON object or as a text holding it; null when the report has none.
    virtual Verdict verify(int playType, const json_t* game, std::int64_t score) const = 0;
};

// Verifies nothing: every report is kept and marked unverified.
class NoVerifier : public ScoreVerifier {
  public:
    Verdict verify(int, const json_t*, std::int64_t) const override { return {}; }
};

}  // namespace quorvex::server
