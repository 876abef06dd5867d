// The verifier of quorvex-server: a reported best score is kept only when the game that comes
// with it, replayed through the game's model (core/BoardGame), ends with that score.
#pragma once

// service
#include "server/ScoreVerifier.h"

namespace quorvex::server {

class ModelVerifier : public ScoreVerifier {
  public:
    Verdict verify(const model::GameRecord& record, std::int64_t score) const override;
};

}  // namespace quorvex::server
