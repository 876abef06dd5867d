// Where the board gets a new game's deal: the host holds one dealt game ahead per mode, so that
// a game starts at once; none is held offline, or when the service could not deal in time.
#pragma once

// standard library
#include <optional>

// game
#include "core/Modes.h"
#include "core/PlaySession.h"

namespace quorvex {

class DealSource {
  public:
    virtual ~DealSource() = default;
    // The deal held for mode, which is the caller's from now (the host asks for the next); none
    // when none is held.
    virtual std::optional<model::Deal> takeDeal(model::Mode mode) = 0;
};

class HeldDeals {
  public:
    static void install(DealSource* source);  // null: no deals, every game on a local seed
    static std::optional<model::Deal> take(model::Mode mode);
};

}  // namespace quorvex
