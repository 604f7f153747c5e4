/*
 * Turns dots, segments, rectangles, polygons and circles into coloured triangles in the node's own
 * coordinates and draws them all with one call. Shapes either go through ear clipping to be filled
 * or become a band of quads along their edges. The triangles pile up in m_vertices in the order
 * the shapes were added and stay until clear(), so a shape is triangulated once however often it
 * is drawn. The draw step leaves them untouched and writes transformed, faded copies into m_world.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line: (0,0), (1,0),
// (0,1) gives 1.
float cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float length(const Point& p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Twice the signed area: positive for points in counter-clockwise order.
float signedArea(const std::vector<Point>& points) {
    float area = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a corner that merely
// touches a candidate ear blocks it.
bool inside(const Point& p, const Point& a, const Point& b, const Point& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into triangles (indices); false when the polygon crosses
// itself, so that no ear can be found.
bool triangulate(const std::vector<Point>& points, std::vector<size_t>& triangles) {
    std::vector<size_t> left(points.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    // Each pass cuts one corner off, so n points end as n - 2 triangles. At least three points are
    // needed, since the last triangle reads left[0] to left[2] unconditionally.
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0, n = left.size(); i < n; ++i) {
            const size_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            if (cross(points[a], points[b], points[c]) <= 0) continue;  // a reflex (or flat) corner is no ear
            bool empty = true;
            for (size_t other : left) {
                if (other == a || other == b || other == c) continue;
                if (inside(points[other], points[a], points[b], points[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.insert(triangles.end(), {a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase makes n and the neighbour indices stale, so the search starts over.
            break;
        }
        if (!clipped) return false;
    }
    triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return true;
}
}  // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

bool DrawNode::init() {
    return Node::init();
}

void DrawNode::addTriangle(const Point& a, const Point& b, const Point& c, const Color4B& color) {
    for (const Point& p : {a, b, c}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        v.color = color;
        m_vertices.push_back(v);
    }
}

std::vector<Point> DrawNode::circlePoints(const Point& center, float radius) {
    // about one corner every 4 units of the rim, so big circles stay round and small ones cheap
    const int segments = std::clamp(static_cast<int>(2 * kPi * radius / 4), 12, 256);
    std::vector<Point> points;
    points.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        points.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    }
    return points;
}

void DrawNode::fill(const std::vector<Point>& given, const Color4B& color) {
    std::vector<Point> points = given;
    // The ear test takes a positive cross product for a convex corner, which holds only in
    // counter-clockwise order.
    if (signedArea(points) < 0) std::reverse(points.begin(), points.end());
    std::vector<size_t> triangles;
    if (!triangulate(points, triangles)) {
        // Ears clipped before the failure are still in the list; drop them, then fan out from
        // corner 0: four points give (0,1,2) and (0,2,3).
        triangles.clear();
        for (size_t i = 1; i + 1 < points.size(); ++i) triangles.insert(triangles.end(), {0, i, i + 1});
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        addTriangle(points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]], color);
}

// A closed outline of the given width centred on the edges, with mitred corners (cut short at sharp ones).
void DrawNode::stroke(const std::vector<Point>& points, float width, const Color4B& color) {
    const size_t n = points.size();
    const float half = width / 2;
    std::vector<Point> outer(n), inner(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& prev = points[(i + n - 1) % n];
        const Point& here = points[i];
        const Point& next = points[(i + 1) % n];
        Point in = here - prev, out = next - here;
        const float inLength = length(in), outLength = length(out);
        if (inLength > 0) in = in / inLength;
        if (outLength > 0) out = out / outLength;
        const Point normalIn(-in.y, in.x), normalOut(-out.y, out.x);
        Point miter = normalIn + normalOut;
        const float miterLength = length(miter);
        // Where the outline doubles back on itself the two normals cancel out, and the outgoing
        // edge's normal stands in for their sum.
        miter = miterLength > 1e-6f ? miter / miterLength : normalOut;
        const float along = miter.x * normalOut.x + miter.y * normalOut.y;
        // Dividing by the cosine between mitre and edge normal keeps the band's width constant. At
        // a square corner along is about 0.707, so the reach is 1.414 half-widths.
        const float reach = half / std::max(along, 0.25f);  // at most four half-widths out
        outer[i] = here + miter * reach;
        inner[i] = here - miter * reach;
    }
    // Neighbouring quads share their corner points, so the band closes without gaps at the joints.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        addTriangle(outer[i], inner[i], outer[j], color);
        addTriangle(inner[i], inner[j], outer[j], color);
    }
}

void DrawNode::drawDot(const Point& center, float radius, const Color4B& color) {
    // Written as a negation so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0)) return;
    fill(circlePoints(center, radius), color);
}

void DrawNode::drawSegment(const Point& from, const Point& to, float width, const Color4B& color) {
    if (!(width > 0)) return;
    const float half = width / 2;
    Point along = to - from;
    const float distance = length(along);
    if (distance > 0) {
        along = along / distance;
        const Point side = Point(-along.y, along.x) * half;
        addTriangle(from + side, from - side, to + side, color);
        addTriangle(from - side, to - side, to + side, color);
    }
    // Discs of half the width round off both ends; a segment of no length becomes a single dot.
    drawDot(from, half, color);
    if (distance > 0) drawDot(to, half, color);
}

void DrawNode::drawRect(const Point& origin, const Point& dest, const Color4B& color, bool filled, float lineWidth) {
    drawPolygon({origin, Point(dest.x, origin.y), dest, Point(origin.x, dest.y)}, color, filled, lineWidth);
}

void DrawNode::drawPolygon(const std::vector<Point>& points, const Color4B& color, bool filled, float lineWidth) {
    // Both triangulate and the outline rely on this minimum.
    if (points.size() < 3) return;
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // nothing sensible to draw
    }
    if (filled) {
        fill(points, color);
    } else if (lineWidth > 0) {
        stroke(points, lineWidth, color);
    }
}

void DrawNode::drawCircle(const Point& center, float radius, const Color4B& color, bool filled, float lineWidth) {
    if (!(radius > 0)) return;
    drawPolygon(circlePoints(center, radius), color, filled, lineWidth);
}

void DrawNode::clear() {
    m_vertices.clear();
}

void DrawNode::draw(Renderer* renderer) {
    if (!renderer || m_vertices.empty() || m_opacity == 0) return;
    const AffineTransform& t = getWorldTransform();
    // A source factor of one doesn't multiply by alpha while blending, so the colour must already
    // carry it.
    const bool premultiply = m_blendFunc.src == BlendFunc::kOne;
    m_world.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const Vertex& v = m_vertices[i];
        Vertex& w = m_world[i];
        const Point p = t.apply(Point(v.x, v.y));
        w.x = p.x;
        w.y = p.y;
        // Alpha 128 at opacity 128 gives 64; premultiplied, a red of 200 then becomes 200 * 64 /
        // 255 = 50.
        const unsigned a = v.color.a * m_opacity / 255;
        const unsigned scale = premultiply ? a : 255;
        w.color = Color4B(static_cast<uint8_t>(v.color.r * scale / 255), static_cast<uint8_t>(v.color.g * scale / 255),
                          static_cast<uint8_t>(v.color.b * scale / 255), static_cast<uint8_t>(a));
    }
    renderer->drawTriangles(m_world.data(), m_world.size(), nullptr, m_blendFunc);
}

}  // namespace engine
