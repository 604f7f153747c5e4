#include "engine/scene/Label.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init() {
    return Sprite::init();
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_ready = true;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text && m_texture) return;
    m_text = text;
    updateTexture();
}

void Label::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    updateTexture();
}

void Label::setFontSize(float fontSize) {
    m_fontSize = fontSize;
    updateTexture();
}

void Label::setDimensions(const Size& dimensions) {
    m_dimensions = dimensions;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    m_hAlignment = alignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    m_vAlignment = alignment;
    updateTexture();
}

void Label::updateTexture() {
    if (!m_ready) return;
    RenderedText rendered;
    if (!TextRenderer::render(displayedText(), m_fontName, m_fontSize, m_dimensions, m_hAlignment, m_vAlignment,
                              rendered)) {
        rendered = RenderedText();
    }
    m_lineCount = rendered.lines;
    Size size(static_cast<float>(rendered.width), static_cast<float>(rendered.height));
    if (rendered.width > 0 && rendered.height > 0) {
        if (m_texture && m_texture->retainCount() == 1 && !m_texture->isRenderTarget())
            m_texture->setRGBA(rendered.rgba.data(), rendered.width, rendered.height);
        else
            m_texture = Texture2D::createWithRGBA(rendered.rgba.data(), rendered.width, rendered.height);
    } else {
        m_texture.reset();
    }
    setTextureRect(Rect(Point(), size));
}

}  // namespace engine
