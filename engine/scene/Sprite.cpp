/*
 * Builds a textured quad and hands it to the renderer. The file, texture and frame factories all
 * end in initWithTexture with a rectangle, which runs init, stores the texture and then applies
 * the rectangle. Texture, rectangle and flips feed updateQuadGeometry; opacity and displayedColor
 * feed updateQuadColor. Both write m_quad, and draw reads only that cached quad, so code that
 * changes an input must rerun the matching update.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    // Until autorelease the sprite belongs to this function, so a failed init has to delete it
    // here. The factories below that call new do the same.
    auto* sprite = new Sprite();
    if (sprite->initWithFile(filename)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    auto* sprite = new Sprite();
    if (sprite->initWithFile(filename, rect)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture, rect)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* sprite = new Sprite();
    if (sprite->initWithSpriteFrame(frame)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // A name that yields no frame passes null on, which initWithSpriteFrame rejects, so the caller
    // gets null.
    return createWithSpriteFrame(SpriteFrameCache::shared()->spriteFrameByName(name));
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    updateQuadColor();
    setTextureRect(Rect());
    // setTextureRect has just raised the flag, so it is cleared afterwards; otherwise the first
    // setTexture on an empty sprite would keep the zero rectangle.
    m_hasRect = false;
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::shared()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::shared()->addImage(filename);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !init()) return false;
    m_texture = texture;
    // Has to follow init, which resets the rectangle, and the texture assignment, because texture
    // coordinates are divided by the texture's size.
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // Only the first texture sizes an empty sprite, since setTextureRect raises m_hasRect: 64x64
    // followed by 128x128 leaves a 64x64 part showing. The other branch still rebuilds, as the
    // same rectangle has different coordinates on a texture of another size.
    if (texture && !m_hasRect)
        setTextureRect(Rect(Point(), texture->getContentSize()));
    else
        updateQuadGeometry();
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    m_hasRect = true;
    setContentSize(rect.size);
    updateQuadGeometry();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares by value, so a different frame object with the same texture and rectangle matches;
    // flips are not considered.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::displayFrame() const {
    return m_texture ? SpriteFrame::createWithTexture(m_texture.get(), m_rect) : nullptr;
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip) return;
    m_flipX = flip;
    updateQuadGeometry();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    updateQuadGeometry();
}

void Sprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    updateQuadColor();
}

void Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    updateQuadColor();
}

// Positions have y going up while v goes down the texture, so the bottom corners take the larger
// v. A 64x32 rectangle at (64, 32) on a 256x128 texture gives u 0.25 to 0.5 and v 0.25 to 0.5.
// Flips swap coordinates, not positions, so the sprite stays in place.
void Sprite::updateQuadGeometry() {
    float w = m_rect.size.width, h = m_rect.size.height;
    m_quad.bl.x = 0, m_quad.bl.y = 0;
    m_quad.br.x = w, m_quad.br.y = 0;
    m_quad.tl.x = 0, m_quad.tl.y = h;
    m_quad.tr.x = w, m_quad.tr.y = h;
    float left = 0, right = 0, top = 0, bottom = 0;
    if (m_texture) {
        float tw = static_cast<float>(m_texture->getPixelsWide()), th = static_cast<float>(m_texture->getPixelsHigh());
        left = m_rect.getMinX() / tw;
        right = m_rect.getMaxX() / tw;
        top = m_rect.getMinY() / th;
        bottom = m_rect.getMaxY() / th;
    }
    if (m_flipX) std::swap(left, right);
    if (m_flipY) std::swap(top, bottom);
    m_quad.bl.u = left, m_quad.bl.v = bottom;
    m_quad.br.u = right, m_quad.br.v = bottom;
    m_quad.tl.u = left, m_quad.tl.v = top;
    m_quad.tr.u = right, m_quad.tr.v = top;
}

void Sprite::updateQuadColor() {
    unsigned a = m_opacity;
    Color3B color = displayedColor();
    // The products are unsigned, at most 255 * 255, and fit a byte once divided; the division
    // truncates, so 200 at opacity 128 becomes 25600 / 255 = 100.
    Color4B c(static_cast<uint8_t>(color.r * a / 255), static_cast<uint8_t>(color.g * a / 255),
              static_cast<uint8_t>(color.b * a / 255), static_cast<uint8_t>(a));
    m_quad.bl.color = m_quad.br.color = m_quad.tl.color = m_quad.tr.color = c;
}

void Sprite::draw(Renderer* renderer) {
    if (!renderer || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    const AffineTransform& t = getWorldTransform();
    // Transforms a copy, because writing world positions back to m_quad would apply the transform
    // again on the next draw.
    Quad q = m_quad;
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        Point p = t.apply(Point(v->x, v->y));
        v->x = p.x;
        v->y = p.y;
    }
    renderer->drawQuad(q, m_texture.get(), m_blendFunc);
}

}  // namespace engine
