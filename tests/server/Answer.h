// An answer of the service as a test reads it: the status, the body, and the body as JSON.
#pragma once

// standard library
#include <string>

// service
#include "server/Json.h"

namespace quorvex::server::testing {

struct Answer {
    int status = 0;
    Json json;  // null when the body is not JSON
    std::string body;

    // The member at a path of object keys and array indexes: at("entries", 0, "score").
    template <class... Keys>
    const json_t* at(Keys... keys) const {
        const json_t* value = json.get();
        ((value = step(value, keys)), ...);
        return value;
    }
    template <class... Keys>
    std::string text(Keys... keys) const {
        const json_t* value = at(keys...);
        return json_is_string(value) ? json_string_value(value) : "<not a text>";
    }
    template <class... Keys>
    long long number(Keys... keys) const {
        const json_t* value = at(keys...);
        return json_is_integer(value) ? json_integer_value(value) : -999999;
    }
    std::string errorCode() const { return text("error", "code"); }

  private:
    static const json_t* step(const json_t* value, const char* key) {
        return json_object_get(value, key);
    }
    static const json_t* step(const json_t* value, int index) {
        return json_array_get(value, static_cast<std::size_t>(index));
    }
};

inline Answer answerOf(int status, std::string body, bool isJson) {
    Answer answer{status, nullptr, std::move(body)};
    if (isJson) answer.json.reset(json_loadb(answer.body.data(), answer.body.size(), 0, nullptr));
    return answer;
}

}  // namespace quorvex::server::testing
