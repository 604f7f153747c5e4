#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A block of text rasterised: straight RGBA (white glyphs, coverage in alpha), top row first.
struct RenderedText {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    unsigned lines = 0;
};

// TrueType text through SDL2_ttf. A font name resolves to fonts/NAME.ttf in the assets (read through FileUtils),
// else to the installed font of that family (fontconfig), else to the default CJK font, so Chinese always shows.
// Text wraps at word boundaries, or between any two CJK characters, when a width is given.
class TextRenderer {
public:
    // The largest texture side every GLES2 phone supports; rendered text never exceeds it.
    static constexpr int kMaxTextureSize = 4096;
    // dimensions: zero width means no wrapping and a block as wide as its widest line; zero height means as tall as
    // its lines. Empty text gives an empty block (0 × 0 unless dimensions say otherwise). False when no font loads.
    static bool render(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                       TextHAlignment hAlignment, TextVAlignment vAlignment, RenderedText& out);
    // Where a font name leads: "assets:" + the asset name, or a file path; empty when nothing is found.
    static std::string resolveFont(const std::string& fontName);
    static const char* defaultFontPath();
    // Closes every open font (tests, shutdown).
    static void purge();
};

}  // namespace engine
