// The dealt games held ahead: one per mode, asked of the online service at sign-in and again
// each time one is taken, so that a new game never waits for the network (docs/online-api.md).
#pragma once

// standard library
#include <array>
#include <chrono>
#include <optional>

// game
#include "core/Modes.h"
#include "services/HeldDeals.h"

// host
#include "host/online/ServiceClient.h"

namespace quorvex::desktop {

class ServiceDeals : public DealSource {
  public:
    explicit ServiceDeals(ServiceClient& client) : client_(client) {}

    // Asks for a deal for each mode that has none held or asked for.
    void fill();
    // The held deal, unless it has expired; the next one is asked for either way.
    std::optional<model::Deal> takeDeal(model::Mode mode) override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        std::optional<model::Deal> deal;
        std::optional<Clock::time_point> expires;  // by the service's lifetime for it
        bool asking = false;
    };
    void ask(model::Mode mode);
    void answered(model::Mode mode, json_t* answer);

    ServiceClient& client_;
    std::array<Held, model::kModes.size()> held_;
};

}  // namespace quorvex::desktop
