// Bridge messages go to standard error, one line each, and are kept for the state dump.
#include "host/DesktopHostChannel.h"

// standard library
#include <cstdio>
#include <memory>

// libraries
#include <jansson.h>

// game
#include "app/HostEntryPoints.h"

namespace quorvex::desktop {

namespace {
std::string methodOf(const std::string& message) {
    std::unique_ptr<json_t, decltype(&json_decref)> root(json_loads(message.c_str(), 0, nullptr),
                                                         json_decref);
    const char* name =
        root ? json_string_value(json_object_get(root.get(), "calling_method_name")) : nullptr;
    return name ? name : "";
}
}  // namespace

void DesktopHostChannel::receive(const std::string& message) {
    std::fprintf(stderr, "host: %s\n", message.c_str());
    messages_.push_back(message);
    if (signInAnswer_ && methodOf(message) == "NDKlogin") ++pendingSignIns_;
}

bool DesktopHostChannel::deliverAnswers() {
    const bool any = pendingSignIns_ > 0;
    for (; pendingSignIns_ > 0; --pendingSignIns_) host_entry::signInResult(*signInAnswer_ ? 1 : 0);
    return any;
}

}  // namespace quorvex::desktop
