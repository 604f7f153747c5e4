#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Label.h"

namespace engine {
class Sprite;
}

// A TrueType label with an outline of its text behind it. The outline is made from the text drawn once into a
// picture of its own, so it does not depend on how the label keeps its glyphs; it is made again on every change
// of the text, and every other child of the label goes with it. Outlines are kept by text, font, size, layout
// and border (the most recently used few), so that a text shown again (a map's level numbers, a counter going
// back and forth) costs no drawing; setting the text it already shows changes nothing.
class BorderLabel : public engine::Label {
public:
    static BorderLabel* create(const std::string& text, const std::string& font, float size,
                               const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                               engine::TextVAlignment vAlignment, float borderWidth,
                               const engine::Color3B& borderColour);
    bool init(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
              engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment, float borderWidth,
              const engine::Color3B& borderColour);
    using engine::Label::init;

    void setString(const std::string& text) override;
    float getBorderWidth() const { return m_borderWidth; }
    // Forgets the kept outlines (fonts or files changed, or the scripts end).
    static void purgeOutlines();
    static size_t keptOutlines();
    const engine::Color3B& getBorderColour() const { return m_borderColour; }

private:
    void rebuildBorder();
    // The text as it is drawn, in white, as one picture the size of the label; null when there is no text or
    // nothing to draw with.
    engine::Sprite* textPicture();

    float m_borderWidth = 0;
    engine::Color3B m_borderColour{0, 0, 0};
    bool m_bordered = false;  // the outline of the current text is in place
};
