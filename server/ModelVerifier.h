// The verifier of quorvex-server: a reported best score is kept only when the game that comes
// with it, replayed through the game's model (core/BoardGame), ends with that score.
#pragma once

// service
#include "server/ScoreVerifier.h"

namespace quorvex::server {

// The most random numbers a game may start after (its "draws_before"): passing over them is the
// one cost of a replay that its size does not bound. A million is thousands of games of one
// process; more would let one report hold a thread for seconds.
inline constexpr std::uint64_t kMaxDrawsBefore = 1'000'000;

class ModelVerifier : public ScoreVerifier {
  public:
    Verdict verify(int playType, const json_t* game, std::int64_t score) const override;
};

}  // namespace quorvex::server
