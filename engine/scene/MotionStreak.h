#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A ribbon that follows the node's position: every time the position has moved at least the minimum segment
// from the last recorded point, a point is recorded; each point fades out over fadeTime seconds and is then
// dropped. The ribbon is strokeWidth wide, tinted with the colour, textured across its width (u) and along its
// length (v). Its points are kept in the parent's space, so the ribbon stays behind where the node has been.
class MotionStreak : public Node {
public:
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                Texture2D* texture);
    bool init(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
              const std::string& textureFile);
    bool init(float fadeTime, float minSegment, float strokeWidth, const Color3B& color, Texture2D* texture);

    void setPosition(const Point& position) override;
    using Node::setPosition;
    void tintWithColor(const Color3B& color) { setColor(color); }
    // Forgets every point: the ribbon starts again from the next position.
    void reset();

    float getFadeTime() const { return m_fadeTime; }
    float getMinSegment() const { return m_minSegment; }
    float getStrokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(float width) { m_strokeWidth = width; }
    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    unsigned getPointCount() const { return static_cast<unsigned>(m_points.size()); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer) override;
    bool drawsInsideBox() const override { return false; }  // it draws where it has been

private:
    struct StreakPoint {
        Point at;  // the parent's space
        float age = 0;
    };
    void record(const Point& at);

    float m_fadeTime = 1, m_minSegment = 1, m_strokeWidth = 1;
    Ref<Texture2D> m_texture;
    BlendFunc m_blend = BlendFunc::AlphaPremultiplied;
    std::deque<StreakPoint> m_points;  // oldest first
    size_t m_maxPoints = 2;
    std::vector<Vertex> m_vertices;
};

}  // namespace engine
