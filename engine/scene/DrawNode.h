#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Shapes in one colour each, kept as triangles in the node's own coordinates and drawn in one batch: dots,
// segments with round ends, rectangles, polygons (any simple polygon, convex or not) and circles, filled or
// outlined. A shape stays until clear(); the node's opacity applies on top of each shape's colour.
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawDot(const Point& center, float radius, const Color4B& color);
    // A line of the given width from one point to another, its ends rounded.
    void drawSegment(const Point& from, const Point& to, float width, const Color4B& color);
    // The rectangle with corners origin and dest; outlined, a border of lineWidth centred on its edges.
    void drawRect(const Point& origin, const Point& dest, const Color4B& color, bool filled = true,
                  float lineWidth = 1);
    // A closed polygon of three or more points; a self-crossing one is filled as a fan from its first point.
    void drawPolygon(const std::vector<Point>& points, const Color4B& color, bool filled = true, float lineWidth = 1);
    void drawCircle(const Point& center, float radius, const Color4B& color, bool filled = true, float lineWidth = 1);
    void clear();

    // Triangles held (three vertices each).
    size_t getTriangleCount() const { return m_vertices.size() / 3; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void draw(Renderer* renderer) override;
    bool drawsInsideBox() const override { return false; }  // shapes go anywhere, whatever its size

private:
    void addTriangle(const Point& a, const Point& b, const Point& c, const Color4B& color);
    void fill(const std::vector<Point>& points, const Color4B& color);
    void stroke(const std::vector<Point>& points, float width, const Color4B& color);
    static std::vector<Point> circlePoints(const Point& center, float radius);

    std::vector<Vertex> m_vertices;  // node coordinates, straight colours
    std::vector<Vertex> m_world;     // what the last draw submitted
    BlendFunc m_blendFunc = BlendFunc::AlphaPremultiplied;
};

}  // namespace engine
