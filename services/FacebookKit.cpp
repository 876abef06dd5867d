// The installed social-network kit.
#include "services/FacebookKit.h"

namespace quorvex {

namespace {
FacebookKit* installed = nullptr;
}  // namespace

FacebookKit* FacebookKit::get() {
    return installed;
}
void FacebookKit::install(FacebookKit* kit) {
    installed = kit;
}

}  // namespace quorvex
