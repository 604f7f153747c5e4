/*
 * Records where the node has been and draws the trail as a fading ribbon. setPosition adds points
 * at the back, update ages them and drops expired ones from the front, and draw builds triangles
 * from the rest. All points age by the same step, so the oldest stays in front. Updates are
 * scheduled in onEnter and stopped in onExit, so points do not age in between stays on the stage.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                   const std::string& textureFile) {
    return createAutoreleased<MotionStreak>(fadeTime, minSegment, strokeWidth, color, textureFile);
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                   Texture2D* texture) {
    return createAutoreleased<MotionStreak>(fadeTime, minSegment, strokeWidth, color, texture);
}

bool MotionStreak::init(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                        const std::string& textureFile) {
    Texture2D* texture = textureFile.empty() ? nullptr : TextureCache::shared()->addImage(textureFile);
    return init(fadeTime, minSegment, strokeWidth, color, texture);  // a missing texture leaves a plain ribbon
}

bool MotionStreak::init(float fadeTime, float minSegment, float strokeWidth, const Color3B& color, Texture2D* texture) {
    // The lower bound keeps the division by the fade time in draw away from zero.
    m_fadeTime = std::max(fadeTime, 0.001f);
    m_minSegment = std::max(minSegment, 0.0f);
    m_strokeWidth = strokeWidth;
    m_texture = texture;
    // enough points for a full fade at 60 frames a second, one new point a frame
    m_maxPoints = static_cast<size_t>(m_fadeTime * 60.0f) + 2;
    setColor(color);
    setAnchorPoint(Point(0, 0));
    return true;
}

void MotionStreak::setPosition(const Point& position) {
    Node::setPosition(position);
    record(position);
}

void MotionStreak::record(const Point& at) {
    // Distance is measured from the last recorded point, so slow movement adds up: with a minimum
    // of 10, straight steps of 4 record a point on the third, at 12. A minimum of 0 records every
    // call, even without movement.
    if (!m_points.empty() && m_points.back().at.getDistance(at) < m_minSegment) return;
    // The cap set in init limits the list when positions arrive faster than expected: a fade of
    // 0.5 seconds allows 0.5 * 60 + 2 = 32 points, and beyond that the oldest go early.
    m_points.push_back(StreakPoint{at, 0});
    while (m_points.size() > m_maxPoints) m_points.pop_front();
}

void MotionStreak::reset() {
    m_points.clear();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    for (StreakPoint& point : m_points) point.age += dt;
    while (!m_points.empty() && m_points.front().age >= m_fadeTime) m_points.pop_front();
}

void MotionStreak::draw(Renderer* renderer) {
    if (!renderer || m_points.size() < 2) return;
    // The points are in the parent's space: draw with the parent's transform, not this node's own position.
    AffineTransform t = getParent() ? getParent()->getWorldTransform() : AffineTransform::identity();
    const Color3B& color = getColor();
    // A source factor of one expects colour already multiplied by alpha; for other factors the
    // colour is left unscaled.
    bool premultiply = m_blend.src == BlendFunc::kOne;
    float opacity = getOpacity() / 255.0f;
    size_t n = m_points.size();
    std::vector<Point> left(n), right(n);
    std::vector<Color4B> colors(n);
    for (size_t i = 0; i < n; ++i) {
        // The first and last points stand in for their missing neighbour, so the direction there
        // comes from a single segment.
        const Point& before = m_points[i == 0 ? 0 : i - 1].at;
        const Point& after = m_points[i + 1 < n ? i + 1 : n - 1].at;
        Point along = (after - before).normalize();
        // This is the direction turned a quarter: moving along (1, 0) at width 10 puts the edges 5
        // above and 5 below the point.
        Point side = Point(-along.y, along.x) * (m_strokeWidth / 2);
        left[i] = t.apply(m_points[i].at + side);
        right[i] = t.apply(m_points[i].at - side);
        // At age 0.5 of a 2 second fade and full opacity this gives 0.75, stored as alpha 191.
        float a = std::clamp(1.0f - m_points[i].age / m_fadeTime, 0.0f, 1.0f) * opacity;
        float k = premultiply ? a : 1;
        colors[i] = Color4B(static_cast<uint8_t>(color.r * k), static_cast<uint8_t>(color.g * k),
                            static_cast<uint8_t>(color.b * k), static_cast<uint8_t>(a * 255));
    }
    // Clearing keeps the vector's capacity, so later frames can reuse the memory.
    m_vertices.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        // v runs from 0 at the oldest point to 1 at the newest; the early return for fewer than
        // two points keeps n - 1 above zero.
        float v0 = static_cast<float>(i) / (n - 1), v1 = static_cast<float>(i + 1) / (n - 1);
        Vertex l0{left[i].x, left[i].y, colors[i], 0, v0}, r0{right[i].x, right[i].y, colors[i], 1, v0};
        Vertex l1{left[i + 1].x, left[i + 1].y, colors[i + 1], 0, v1};
        Vertex r1{right[i + 1].x, right[i + 1].y, colors[i + 1], 1, v1};
        // Two triangles share the edge from r0 to l1, so 4 points give 3 segments and 18 vertices.
        m_vertices.insert(m_vertices.end(), {l0, r0, l1, r0, r1, l1});
    }
    renderer->drawTriangles(m_vertices.data(), m_vertices.size(), m_texture.get(), m_blend);
}

}  // namespace engine
