/*
 * Holds colours as 8-bit channels, with or without alpha, and as floats, and converts from the
 * narrower forms to the wider ones. Defaults are opaque white throughout.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    Color4F() = default;
    Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Dividing by a float keeps the fraction: 51 becomes 0.2 and 255 becomes exactly 1, where
    // integer division would give 0 for anything below 255.
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
};

namespace colors {
// Being inline, these constants can sit in a header and still be one object across the whole
// program.
inline const Color3B white{255, 255, 255};
inline const Color3B black{0, 0, 0};
inline const Color3B red{255, 0, 0};
inline const Color3B green{0, 255, 0};
inline const Color3B blue{0, 0, 255};
inline const Color3B yellow{255, 255, 0};
inline const Color3B gray{166, 166, 166};
}  // namespace colors

}  // namespace engine
