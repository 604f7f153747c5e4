/*
 * Fills a rectangle with one colour, taking colour, opacity and size from the node's own
 * properties. Each shorter init fills in what it lacks and passes on to the one with a width and
 * height, which sets those properties. Size changes only update the content size, and draw reads
 * the current values each time it runs.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    // At opacity 0 draw returns early, so nothing shows until an opacity is set.
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color) {
    Size win = Director::shared()->getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, m_contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(m_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer) {
    if (!renderer || m_opacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    const AffineTransform& t = getWorldTransform();
    unsigned a = m_opacity;
    // The colour is multiplied by opacity to match the default premultiplied blend: red 200 at
    // opacity 128 becomes 200 * 128 / 255 = 100.
    Color4B c(static_cast<uint8_t>(m_color.r * a / 255), static_cast<uint8_t>(m_color.g * a / 255),
              static_cast<uint8_t>(m_color.b * a / 255), static_cast<uint8_t>(a));
    Quad q;
    auto corner = [&](Vertex& v, float x, float y) {
        Point p = t.apply(Point(x, y));
        v.x = p.x;
        v.y = p.y;
        v.color = c;
    };
    corner(q.bl, 0, 0);
    corner(q.br, m_contentSize.width, 0);
    corner(q.tl, 0, m_contentSize.height);
    corner(q.tr, m_contentSize.width, m_contentSize.height);
    renderer->drawQuad(q, nullptr, m_blendFunc);
}

}  // namespace engine
