// Advertising state kept for the requests sent through the host bridge.
#include "services/AdverHelper.h"

namespace quorvex {

namespace {
bool enabled = false;
}  // namespace

void AdverHelper::init(bool on) {
    enabled = on;
}
bool AdverHelper::isEnabled() {
    return enabled;
}

}  // namespace quorvex
