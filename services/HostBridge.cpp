// The message bridge to the host: JSON built with jansson, one callback registration per send.
#include "services/HostBridge.h"

// standard library
#include <cstdlib>
#include <map>
#include <memory>

// libraries
#include <jansson.h>

namespace quorvex {

namespace {
HostChannel* channel = nullptr;

// Answers from the host naming these callbacks have no effect; the registrations are kept for
// the life of the process, one per send. Every callback does nothing, so a registration is kept
// as a count under its method name: a long session's sends cost no memory beyond one entry per
// method.
using Registrations = std::map<std::string, std::size_t>;  // method name -> registrations
std::map<std::string, Registrations>& callbackGroups() {
    static auto* groups = new std::map<std::string, Registrations>;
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
    // Held until the root takes it, so that a text that cannot be encoded leaks nothing.
    std::unique_ptr<json_t, JsonDeleter> dictionary(json_object());
    // Texts are taken whole, by length: a zero byte inside one is carried, not an end.
    for (const auto& [key, value] : params) {
        json_t* text = json_stringn(value.data(), value.size());
        if (!text || json_object_setn_new(dictionary.get(), key.data(), key.size(), text) != 0)
            return {};
    }
    json_t* name = json_stringn(method.data(), method.size());
    if (!name || json_object_set_new(root.get(), "calling_method_name", name) != 0 ||
        json_object_set_new(root.get(), "calling_method_params", dictionary.release()) != 0)
        return {};
    char* text = json_dumps(root.get(), JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER);
    if (!text) return {};
    std::string result(text);
    std::free(text);
    return result;
}

void HostBridge::reportScore(const ScoreReport& report) {
    if (channel) channel->scoreReported(report);
}

void HostBridge::send(const std::string& method, const Params& params) {
    ++callbackGroups()[kCallbackGroup][method];
    if (method.empty()) return;
    std::string message = encode(method, params);
    if (!message.empty() && channel) channel->receive(message);
}

std::size_t HostBridge::callbackCount(const std::string& group) {
    auto it = callbackGroups().find(group);
    if (it == callbackGroups().end()) return 0;
    std::size_t count = 0;
    for (const auto& [method, registrations] : it->second) count += registrations;
    return count;
}

std::size_t HostBridge::callbackMethodCount(const std::string& group) {
    auto it = callbackGroups().find(group);
    return it == callbackGroups().end() ? 0 : it->second.size();
}

}  // namespace quorvex
