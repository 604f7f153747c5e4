#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A block of text laid out as glyph quads: positions in the block's own space (origin bottom-left, y up, one unit
// a pixel of the font size), white, texture coordinates into the glyph atlas. Quads are grouped by atlas page.
struct TextBlock {
    struct Run {
        Ref<Texture2D> page;
        size_t first = 0, count = 0;  // quads[first, first + count)
    };
    std::vector<Quad> quads;
    std::vector<Run> runs;
    int width = 0, height = 0;
    unsigned lines = 0;
};

// TrueType text: font names lead to fonts, text to glyph quads (FontChain draws the glyphs and picks the font of
// each character). Text wraps at word boundaries, or between any two CJK characters, when a width is given.
class TextRenderer {
public:
    // The largest texture side every GLES2 phone supports; rendered text never exceeds it.
    static constexpr int kMaxTextureSize = 4096;
    // dimensions: zero width means no wrapping and a block as wide as its widest line; zero height means as tall as
    // its lines. Empty text gives an empty block (0 × 0 unless dimensions say otherwise). False when no font loads.
    static bool layout(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                       TextHAlignment hAlignment, TextVAlignment vAlignment, TextBlock& out);
    // Where the requested font name leads: "assets:" + the asset name (fonts/NAME.ttf, or a .ttf/.ttc/.otf asset
    // path), else the installed font of exactly that family; empty when neither exists.
    static std::string resolveFont(const std::string& fontName);
    // The fonts a name draws with, in order: its own (when it resolves), the Latin font, the CJK font.
    static std::vector<std::string> fallbackSources(const std::string& fontName);
    static const char* latinFontPath();
    static const char* defaultFontPath();  // the CJK font
    // Reads the system's font configuration (fontconfig's, on the desktop), which the first font named by its
    // family needs: a launch calls it on a thread of its own while the window opens. Safe from any thread.
    static void loadSystemFontConfiguration();
    // Asks for the font a text will be drawn with to be opened and its glyphs drawn ahead, over frames to come
    // (preloadStep), so that the frame that first shows the text (a screen about to open) does neither.
    static void preload(const std::string& text, const std::string& fontName, float fontSize);
    // Once a frame: opens one font chain, or draws up to kPreloadGlyphsPerStep glyphs, of what preload asked for.
    // True while some is left.
    static constexpr size_t kPreloadGlyphsPerStep = 12;
    static bool preloadStep();
    // Closes every open font, empties the glyph atlas and forgets what preload asked for (tests, shutdown).
    static void purge();
};

}  // namespace engine
