// jansson values owned by a smart pointer, and the few conversions every module of the service
// needs.
#pragma once

// standard library
#include <memory>
#include <string>

// libraries
#include <jansson.h>

namespace quorvex::server {

struct JsonDeleter {
    void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonDeleter>;

// Compact JSON text of a value.
inline std::string dumpJson(const json_t* value) {
    std::unique_ptr<char, decltype(&std::free)> text(
        json_dumps(value, JSON_COMPACT | JSON_ENCODE_ANY), &std::free);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace quorvex::server
