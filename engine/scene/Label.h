#pragma once
#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A TrueType label: a run of glyph quads from the shared glyph atlas, laid out again on every change (nothing is
// rendered then but glyphs never seen before). Labels drawn one after another batch into one draw call. The content
// size is the block's: as wide as the widest line (or the given width, where lines wrap), as tall as its lines
// (or the given height). Fonts and per-character fallback as FontChain says; UTF-8 text, Chinese included.
//
// Content is held to what a phone can draw: longer text is cut (at a whole character), and the font size and the
// dimensions are brought into range, each with one log line naming the label.
class Label : public Sprite {
public:
    static constexpr size_t kMaxTextBytes = 16 * 1024;
    static constexpr float kMaxFontSize = 256;
    static constexpr float kMaxDimension = TextRenderer::kMaxTextureSize;
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                         TextHAlignment hAlignment, TextVAlignment vAlignment = TextVAlignment::Top);
    // Opens the font of a text to come and draws its glyphs over the next frames (TextRenderer::preload), so that
    // the label that first shows it spends neither in its frame.
    static void preloadText(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    // Zero width: one line per paragraph; zero height: as tall as the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    // Lines of the last layout.
    unsigned getLineCount() const { return m_lineCount; }

    void draw(Renderer* renderer) override;

protected:
    // What is drawn: the text (a text field draws its placeholder while empty).
    virtual const std::string& displayedText() const { return m_text; }
    void updateText();
    // The text as it will be kept: cut to kMaxTextBytes at a character boundary, with a log line when cut.
    static std::string boundedText(const std::string& text);

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    unsigned m_lineCount = 0;
    TextBlock m_block;
    bool m_ready = false;  // false until init has all settings, so set-up lays out once
};

}  // namespace engine
