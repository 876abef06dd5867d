// The host message builder fed arbitrary parameters: a message is either valid ASCII JSON that
// carries every text exactly (the last value of a repeated key), or, when a text is not valid
// UTF-8, not built at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// libraries
#include <jansson.h>

// game
#include "services/HostBridge.h"

namespace {

struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonRelease>;

// The fuzzer's bytes as texts: the method name, then keys and values, split at 0xFF (a byte that
// valid UTF-8 never holds).
std::vector<std::string> texts(std::string_view bytes) {
    std::vector<std::string> parts(1);
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) == 0xFF)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool validUtf8(const std::string& text) {
    return Json(json_stringn(text.data(), text.size())) != nullptr;
}

std::string textOf(const json_t* value) {
    return value && json_is_string(value)
               ? std::string(json_string_value(value), json_string_length(value))
               : std::string("\xFF not a text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts =
        texts(std::string_view(reinterpret_cast<const char*>(data), size));
    quorvex::HostBridge::Params params;
    std::map<std::string, std::string> expected;
    bool allValid = validUtf8(parts[0]);
    for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
        // Keys are the game's own names: any text but a zero byte (which jansson cannot read
        // back in a key); values and the method name are any bytes at all.
        std::string key = parts[i];
        std::erase(key, '\0');
        params.emplace_back(key, parts[i + 1]);
        expected[key] = parts[i + 1];
        allValid = allValid && validUtf8(key) && validUtf8(parts[i + 1]);
    }
    const std::string message = quorvex::HostBridge::encode(parts[0], params);
    if (!allValid) {
        if (!message.empty()) std::abort();  // a message built from text that is not UTF-8
        return 0;
    }
    for (unsigned char c : message)
        if (c < 0x20 || c > 0x7F) std::abort();  // not ASCII, or a control character unescaped
    json_error_t error;
    const Json root(json_loadb(message.data(), message.size(), JSON_ALLOW_NUL, &error));
    if (!root) std::abort();  // not JSON
    if (textOf(json_object_get(root.get(), "calling_method_name")) != parts[0]) std::abort();
    json_t* carried = json_object_get(root.get(), "calling_method_params");
    if (!json_is_object(carried) || json_object_size(carried) != expected.size()) std::abort();
    for (const auto& [key, value] : expected)
        if (textOf(json_object_getn(carried, key.data(), key.size())) != value) std::abort();
    return 0;
}
