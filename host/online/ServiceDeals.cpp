// A deal is taken from the service's answer only whole: an id that can be one, the mode asked
// for and a seed of 32 bits. Anything else is no deal, and the game plays on a local seed.
#include "host/online/ServiceDeals.h"

// standard library
#include <algorithm>
#include <cstddef>
#include <string>

// game
#include "core/GameRecordFile.h"

namespace quorvex::desktop {

namespace {
// A lifetime beyond a year is counted as one, so that no answer overflows the clock.
constexpr json_int_t kLongestLifetimeMs = 366LL * 24 * 3600 * 1000;
}  // namespace

void ServiceDeals::fill() {
    for (const model::ModeRules& rules : model::kModes)
        if (rules.seeding == model::Seeding::Dealt) ask(rules.mode);
}

std::optional<model::Deal> ServiceDeals::takeDeal(model::Mode mode) {
    Held& held = held_[static_cast<std::size_t>(mode)];
    std::optional<model::Deal> deal = std::move(held.deal);
    held.deal.reset();
    if (deal && held.expires && Clock::now() >= *held.expires) deal.reset();
    ask(mode);
    return deal;
}

void ServiceDeals::ask(model::Mode mode) {
    Held& held = held_[static_cast<std::size_t>(mode)];
    if (held.deal || held.asking) return;
    held.asking = true;
    // Signed in already after the launch's sign-in; a game begun while the service was away
    // signs in again here, so that the next game may be dealt.
    client_.signIn([this, mode](bool ok) {
        if (!ok) {
            held_[static_cast<std::size_t>(mode)].asking = false;
            return;
        }
        client_.call("POST", "/v2/players/{me}/deals",
                     json_pack("{s:s}", "mode", model::rulesOf(mode).name),
                     [this, mode](JsonValue answer) { answered(mode, answer.get()); });
    });
}

void ServiceDeals::answered(model::Mode mode, json_t* answer) {
    Held& held = held_[static_cast<std::size_t>(mode)];
    held.asking = false;
    json_t* deal = json_object_get(answer, "deal");
    json_t* id = json_object_get(deal, "game_id");
    json_t* seed = json_object_get(deal, "seed");
    const char* modeName = json_string_value(json_object_get(deal, "mode"));
    if (!json_is_string(id) || !model::isGameId({json_string_value(id), json_string_length(id)}) ||
        !modeName || model::modeNamed(modeName) != mode || !json_is_integer(seed) ||
        json_integer_value(seed) < 0 || json_integer_value(seed) > 0xFFFFFFFFLL)
        return;
    held.deal = model::Deal{std::string(json_string_value(id), json_string_length(id)),
                            static_cast<std::uint32_t>(json_integer_value(seed))};
    // The deal's lifetime by the service's own clock, counted on the device's from its arrival.
    held.expires.reset();
    json_t* dealt = json_object_get(deal, "dealt_at_ms");
    json_t* expires = json_object_get(deal, "expires_at_ms");
    if (json_is_integer(dealt) && json_is_integer(expires) &&
        json_integer_value(expires) >= json_integer_value(dealt))
        held.expires = Clock::now() + std::chrono::milliseconds(std::min(
                                          json_integer_value(expires) - json_integer_value(dealt),
                                          kLongestLifetimeMs));
}

}  // namespace quorvex::desktop
