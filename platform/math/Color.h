/*
 * Holds colours in two forms: floats for arithmetic and bytes for storage. The operators and
 * LerpUnclamped work on all four components, alpha included, and never clamp, so intermediate
 * results may leave 0..1. Clamping and rounding happen on the way to bytes, in ToByte, which
 * ToHexRGB also reaches through ToColor32. A byte turned into a float and back keeps its value.
 */
#pragma once

#include "platform/math/MathUtil.h"

#include <cstdint>
#include <string>

// A colour as four bytes, the way images and the network store it.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // Opaque by default, so a default-constructed colour is solid black and not transparent.
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
};

constexpr bool operator==(Color32 p, Color32 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

// A linear RGBA colour with components nominally in 0..1 (sums may leave that range).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Bytes 0..255 to 0..1.
    constexpr explicit Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    // Only declared here, because Color is still incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
    {
        return Color(Color32{r, g, b, a});
    }
    // Each component clamped to 0..1 and rounded to the nearest byte.
    Color32 ToColor32() const;
    // "RRGGBB", upper-case hexadecimal, alpha left out.
    std::string ToHexRGB() const;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // A t outside 0..1 extrapolates: from 0 to 1 with t = 1.5 gives 1.5. Lerp clamps t first and
    // so stays between the two colours.
    static constexpr Color LerpUnclamped(Color p, Color q, float t)
    {
        return {Math::LerpUnclamped(p.r, q.r, t), Math::LerpUnclamped(p.g, q.g, t), Math::LerpUnclamped(p.b, q.b, t),
                Math::LerpUnclamped(p.a, q.a, t)};
    }
    static constexpr Color Lerp(Color p, Color q, float t) { return LerpUnclamped(p, q, Math::Clamp01(t)); }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// Alpha is added too: the sum of two opaque colours has alpha 2 until it is clamped.
constexpr Color operator+(Color p, Color q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
constexpr Color operator-(Color p, Color q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
// Component-wise: tints one colour by another.
constexpr Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
// Scales alpha along with the rest, so an opaque colour times 0.8 has alpha 0.8. Use WithAlpha
// afterwards to keep it opaque.
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return c * s; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
// Exact components.
constexpr bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

namespace ColorDetail {
inline std::uint8_t ToByte(float component)
{
    // Clamping comes first so that the rounded number fits a byte; 1.5 becomes 255 instead of
    // wrapping. A component of 0.5 gives 127.5, which rounds to the even neighbour 128.
    return static_cast<std::uint8_t>(Math::RoundToInt(Math::Clamp01(component) * 255.0f));
}
}  // namespace ColorDetail

inline Color32 Color::ToColor32() const
{
    return {ColorDetail::ToByte(r), ColorDetail::ToByte(g), ColorDetail::ToByte(b), ColorDetail::ToByte(a)};
}

inline std::string Color::ToHexRGB() const
{
    constexpr char digits[] = "0123456789ABCDEF";
    const Color32 bytes = ToColor32();
    std::string hex(6, '0');
    const std::uint8_t channels[] = {bytes.r, bytes.g, bytes.b};
    for (int i = 0; i < 3; ++i) {
        // The high four bits give the first digit and the low four the second: 128 is 0x80, so
        // gray comes out as "808080".
        hex[2 * i] = digits[channels[i] >> 4];
        hex[2 * i + 1] = digits[channels[i] & 0x0F];
    }
    return hex;
}
