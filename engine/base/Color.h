// Colours of three and four bytes and of four floats.
#pragma once

// standard library
#include <cstdint>

namespace kiln {

// A colour left unset is white, in all three types here.
struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Rgb&) const = default;
};

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Rgba() = default;
    constexpr Rgba(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    // Deliberately usable as an implicit conversion: an Rgb passed where an Rgba is wanted becomes
    // opaque.
    constexpr Rgba(Rgb c, std::uint8_t pa = 255) : r(c.r), g(c.g), b(c.b), a(pa) {}
    // Drops alpha without blending it in, so a half transparent red gives full red.
    constexpr Rgb rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Rgba&) const = default;
};

struct RgbaF {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const RgbaF&) const = default;
    // Scales 0..255 to 0..1: 255 gives exactly 1 and 51 gives 0.2. Alpha is not multiplied into
    // the colour.
    static constexpr RgbaF from(Rgba c) {
        return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    }
};

namespace colors {
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb green{0, 255, 0};
}  // namespace colors

}  // namespace kiln
