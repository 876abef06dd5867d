// The message bridge to the host: JSON built with jansson, one callback registration per send.
#include "services/HostBridge.h"

// standard library
#include <cstdlib>
#include <memory>

// libraries
#include <jansson.h>

namespace quorvex {

namespace {
HostChannel* channel = nullptr;

// Answers from the host naming these callbacks have no effect; the registrations are kept for
// the life of the process, one per send.
std::map<std::string, std::vector<std::pair<std::string, std::function<void()>>>>&
callbackGroups() {
    static auto* groups =
        new std::map<std::string, std::vector<std::pair<std::string, std::function<void()>>>>;
    return *groups;
}

struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
}  // namespace

void HostBridge::setChannel(HostChannel* c) {
    channel = c;
}

std::string HostBridge::encode(const std::string& method, const Params& params) {
    std::unique_ptr<json_t, JsonDeleter> root(json_object());
    json_t* dictionary = json_object();
    for (const auto& [key, value] : params) {
        json_t* text = json_string(value.c_str());
        if (!text || json_object_set_new(dictionary, key.c_str(), text) != 0) {
            json_decref(dictionary);
            return {};
        }
    }
    json_t* name = json_string(method.c_str());
    if (!name || json_object_set_new(root.get(), "calling_method_name", name) != 0 ||
        json_object_set_new(root.get(), "calling_method_params", dictionary) != 0)
        return {};
    char* text = json_dumps(root.get(), JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER);
    if (!text) return {};
    std::string result(text);
    std::free(text);
    return result;
}

void HostBridge::send(const std::string& method, const Params& params) {
    callbackGroups()[kCallbackGroup].emplace_back(method, [] {});
    if (method.empty()) return;
    std::string message = encode(method, params);
    if (!message.empty() && channel) channel->receive(message);
}

std::size_t HostBridge::callbackCount(const std::string& group) {
    auto it = callbackGroups().find(group);
    return it == callbackGroups().end() ? 0 : it->second.size();
}

}  // namespace quorvex
