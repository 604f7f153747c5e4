/*
 * Draws a cut-out part of a sprite whose size follows a percentage. The setters clamp and store
 * their values, visibleRect turns them into a rectangle in the sprite's space, and draw maps that
 * rectangle to matching texture coordinates and world positions. The sprite is held but not added
 * as a child, so it supplies texture, quad and blending while the timer's own transform places the
 * result.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_midpoint = Point(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    m_barChangeRate = Point(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

// Passed on because draw copies its vertices from the sprite's quad, not from the timer's own
// colour.
void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (m_sprite) m_sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

Rect ProgressTimer::visibleRect() const {
    if (!m_sprite) return Rect();
    // Reversing shows the complement: 30 percent leaves 70 percent visible.
    float alpha = (m_reverse ? 100 - m_percentage : m_percentage) / 100.0f;
    // per axis: the shown fraction, placed so that the midpoint stays fixed
    float ex = 1 - m_barChangeRate.x * (1 - alpha), ey = 1 - m_barChangeRate.y * (1 - alpha);
    // What is cut away is split around the midpoint. With width 200, rate 1 and 25 percent, ex is
    // 0.25: midpoint 0 shows 0..50, midpoint 1 shows 150..200.
    float x0 = m_midpoint.x * (1 - ex), y0 = m_midpoint.y * (1 - ey);
    Size s = m_sprite->getContentSize();
    return Rect(x0 * s.width, y0 * s.height, ex * s.width, ey * s.height);
}

void ProgressTimer::draw(Renderer* renderer) {
    if (!renderer || !m_sprite) return;
    Rect r = visibleRect();
    Size s = m_sprite->getContentSize();
    // Besides skipping an empty bar, this keeps the divisions by the sprite's size below from
    // dividing by zero.
    if (r.size.width <= 0 || r.size.height <= 0 || s.width <= 0 || s.height <= 0) return;
    const Quad& full = m_sprite->getQuad();
    const AffineTransform& t = getWorldTransform();
    // bilinear in the sprite's quad so flips and texture rectangles carry over
    auto at = [&](float x, float y) {
        float fx = x / s.width, fy = y / s.height;
        // Starting from a corner of the sprite keeps the vertex fields that are not overwritten
        // below.
        Vertex v = full.bl;
        float bu = full.bl.u + (full.br.u - full.bl.u) * fx, tu = full.tl.u + (full.tr.u - full.tl.u) * fx;
        float bv = full.bl.v + (full.br.v - full.bl.v) * fx, tv = full.tl.v + (full.tr.v - full.tl.v) * fx;
        v.u = bu + (tu - bu) * fy;
        v.v = bv + (tv - bv) * fy;
        Point p = t.apply(Point(x, y));
        v.x = p.x;
        v.y = p.y;
        return v;
    };
    Quad q{at(r.getMinX(), r.getMinY()), at(r.getMaxX(), r.getMinY()), at(r.getMinX(), r.getMaxY()),
           at(r.getMaxX(), r.getMaxY())};
    renderer->drawQuad(q, m_sprite->getTexture(), m_sprite->getBlendFunc());
}

}  // namespace engine
