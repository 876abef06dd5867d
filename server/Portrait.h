// Portraits that players upload: PNG only, the size read from the header before any decoding.
#pragma once

// standard library
#include <string>
#include <string_view>

namespace quorvex::server {

inline constexpr unsigned kMaxPortraitSide = 256;

struct PortraitCheck {
    enum class Result { Ok, NotPng, TooLarge };
    Result result = Result::NotPng;
    std::string png;  // Ok: the picture re-encoded as 8-bit RGBA, without other chunks
    unsigned width = 0, height = 0;
};

PortraitCheck checkPortrait(std::string_view bytes);

}  // namespace quorvex::server
