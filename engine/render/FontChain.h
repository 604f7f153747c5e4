#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

// A glyph as text is laid out and drawn with it: its picture in the glyph atlas (texture coordinates, v = 0 is
// the top row) and where the picture sits from the pen on the baseline (pixels; top is above the baseline).
struct Glyph {
    Texture2D* page = nullptr;  // null: nothing to draw (a space)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float left = 0, top = 0, width = 0, height = 0;
    float advance = 0;
};

// The fonts text in one font name and pixel size is drawn with, in order: the requested font (fonts/NAME.ttf in
// the assets, else the installed family), then the Latin font, then the CJK font. Each character comes from the
// first font that has it, so mixed Chinese and Latin text shows whole; a character no font has shows one box.
// Lines are measured with the first font of the chain. Glyphs are drawn once per font and size into the shared
// glyph atlas. Chains live until purgeAll().
class FontChain {
public:
    // Null when no font of the chain opens.
    static FontChain* get(const std::string& fontName, int pixelSize);
    // Closes every font and empties the glyph atlas (tests, shutdown).
    static void purgeAll();

    const Glyph& glyph(uint32_t codepoint);
    int lineSkip() const { return m_lineSkip; }
    int ascent() const { return m_ascent; }

    struct Font;
    FontChain(std::vector<Font*> fonts, int pixelSize);

private:
    const Glyph& missingGlyph();

    std::vector<Font*> m_fonts;  // owned by the font registry
    int m_pixelSize = 0;
    int m_lineSkip = 0, m_ascent = 0;
    std::unordered_map<uint32_t, const Glyph*> m_glyphs;
    const Glyph* m_missing = nullptr;
};

}  // namespace engine
