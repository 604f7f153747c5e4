/*
 * Keeps a string with its font settings, has TextRenderer lay them out into glyph quads, and draws
 * those quads. The setters store their value, bounded where it has a range, and call updateText,
 * which does nothing until the full init has set m_ready. updateText refills m_block and passes
 * its size to the sprite. draw only moves the finished quads into world space, taking their colour
 * from the sprite's own quad, so moving or tinting a label needs no new layout.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
// The start of the text, for log lines: the label has no other name.
std::string labelName(const std::string& text) {
    constexpr size_t kShown = 24;
    if (text.size() <= kShown) return text;
    // text[cut] is the first byte dropped; while it continues a character, the cut moves back. If
    // bytes 23 to 25 form one character, the cut lands on 23 and leaves it out whole.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

float boundedFontSize(float size, const std::string& text) {
    if (size > 0 && size <= Label::kMaxFontSize) return size;
    // NaN fails both comparisons above and gets 12, as zero and negative sizes do; 300 becomes
    // 256.
    float bounded = std::isnan(size) || size <= 0 ? 12.0f : Label::kMaxFontSize;
    log("Label \"%s\": font size %g out of range, using %g", labelName(text).c_str(), size, bounded);
    return bounded;
}

Size boundedDimensions(const Size& dimensions, const std::string& text) {
    // NaN needs its own test, since std::min(v, limit) would hand it back unchanged.
    auto bound = [](float v) { return std::isnan(v) || v < 0 ? 0.0f : std::min(v, Label::kMaxDimension); };
    Size bounded(bound(dimensions.width), bound(dimensions.height));
    if (bounded.width != dimensions.width || bounded.height != dimensions.height)
        log("Label \"%s\": dimensions %gx%g out of range, using %gx%g", labelName(text).c_str(), dimensions.width,
            dimensions.height, bounded.width, bounded.height);
    return bounded;
}
}  // namespace

void Label::preloadText(const std::string& text, const std::string& fontName, float fontSize) {
    // A size out of range is skipped, not bounded. The text is cut as a label would cut it.
    if (fontSize > 0 && fontSize <= kMaxFontSize) TextRenderer::preload(boundedText(text), fontName, fontSize);
}

std::string Label::boundedText(const std::string& text) {
    if (text.size() <= kMaxTextBytes) return text;
    size_t cut = kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // whole UTF-8 sequence
    log("Label \"%s\": text of %zu bytes cut to %zu", labelName(text).c_str(), text.size(), cut);
    return text.substr(0, cut);
}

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
    // The text comes first because the bounding calls below name the label by it in their log
    // lines.
    m_text = boundedText(text);
    m_fontName = fontName;
    m_fontSize = boundedFontSize(fontSize, m_text);
    m_dimensions = boundedDimensions(dimensions, m_text);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Must be set before updateText, which would otherwise return without a layout.
    m_ready = true;
    updateText();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text && m_ready) return;
    m_text = boundedText(text);
    updateText();
}

void Label::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    updateText();
}

void Label::setFontSize(float fontSize) {
    m_fontSize = boundedFontSize(fontSize, m_text);
    updateText();
}

void Label::setDimensions(const Size& dimensions) {
    m_dimensions = boundedDimensions(dimensions, m_text);
    updateText();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    m_hAlignment = alignment;
    updateText();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    m_vAlignment = alignment;
    updateText();
}

void Label::updateText() {
    if (!m_ready) return;
    // A failed layout leaves an empty block, so the old text is not drawn on and draw returns
    // early.
    if (!TextRenderer::layout(displayedText(), m_fontName, m_fontSize, m_dimensions, m_hAlignment, m_vAlignment,
                              m_block))
        m_block = TextBlock();
    m_lineCount = m_block.lines;
    setTextureRect(Rect(0, 0, static_cast<float>(m_block.width), static_cast<float>(m_block.height)));
}

void Label::draw(Renderer* renderer) {
    if (!renderer || m_block.quads.empty()) return;
    const AffineTransform& t = getWorldTransform();
    const Color4B color = m_quad.bl.color;
    // glyph quads in world space; one scratch buffer serves every label
    static std::vector<Quad> world;
    // The next label overwrites this buffer, so drawQuads must be done with the quads when it
    // returns.
    world.resize(m_block.quads.size());
    for (size_t i = 0; i < world.size(); ++i) {
        const Quad& local = m_block.quads[i];
        Quad& q = world[i];
        // Steps through the quad as four consecutive vertices, which relies on bl being the first.
        const Vertex* in = &local.bl;
        Vertex* out = &q.bl;
        for (int k = 0; k < 4; ++k) {
            Point p = t.apply(Point(in[k].x, in[k].y));
            out[k] = in[k];
            out[k].x = p.x;
            out[k].y = p.y;
            out[k].color = color;
        }
    }
    // A run is a stretch of quads on one page: first 10 and count 5 submit quads 10 to 14.
    for (const TextBlock::Run& run : m_block.runs)
        renderer->drawQuads(world.data() + run.first, run.count, run.page.get(), m_blendFunc);
}

}  // namespace engine
