// The installed deal source.
#include "services/HeldDeals.h"

namespace quorvex {

namespace {
DealSource* installed = nullptr;
}  // namespace

void HeldDeals::install(DealSource* source) {
    installed = source;
}

std::optional<model::Deal> HeldDeals::take(model::Mode mode) {
    return installed ? installed->takeDeal(mode) : std::nullopt;
}

}  // namespace quorvex
