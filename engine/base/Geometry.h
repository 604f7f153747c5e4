/*
 * Supplies the value types for 2D layout: points, sizes, rectangles and the transforms that map
 * them. They own no resources and their operations return new values, so they can be copied
 * freely. Equality is exact on floats; fuzzyEquals is there for computed positions.
 */
#pragma once
#include <cmath>

namespace engine {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float f) const { return {x * f, y * f}; }
    Point operator/(float f) const { return {x / f, y / f}; }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool equals(const Point& o) const { return *this == o; }
    // The tolerance applies to each axis separately and includes its limit, so the accepted area
    // is a square, not a circle.
    bool fuzzyEquals(const Point& o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }
    float getLength() const { return std::sqrt(x * x + y * y); }
    float getDistance(const Point& o) const { return (*this - o).getLength(); }
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    Point normalize() const {
        float length = getLength();
        // A zero vector has no direction, and dividing by its length would give NaN; it yields (1,
        // 0) so that callers still get a unit vector.
        return length == 0 ? Point(1, 0) : *this / length;
    }
    // t is not clamped, so values outside 0 to 1 run past the ends. At t = 1 rounding may leave
    // the result slightly off the target; from (0, 0) to (10, 20), t = 0.25 gives (2.5, 5).
    Point lerp(const Point& to, float t) const { return *this + (to - *this) * t; }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    Size operator*(float f) const { return {width * f, height * f}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool equals(const Size& o) const { return *this == o; }
};

// The tests assume sizes that are not negative: with a width of -10, getMaxX lies left of getMinX
// and containsPoint accepts nothing.
struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool equals(const Rect& o) const { return *this == o; }
    bool containsPoint(const Point& p) const {
        // Edges count on all sides, so a point on the border between two adjacent rectangles is
        // inside both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& o) const {
        // Tests for a gap on either axis and negates it. Touching is not a gap: (0, 0, 10, 10) and
        // (10, 0, 5, 5) intersect.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    Rect unionWith(const Rect& o) const;
};

// The 2D affine transform [a c tx; b d ty; 0 0 1], applied to column vectors.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a, t.b = b, t.c = c, t.d = d, t.tx = tx, t.ty = ty;
        return t;
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as a size has no position. Components can turn negative: a quarter
    // turn (a 0, b 1, c -1, d 0) takes (10, 5) to (-5, 10). Use applyToRect for a bounding box.
    Size applyToSize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
    // this after other: first other, then this.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform translate(float x, float y) const;
    // Returns identity when the determinant is zero, so the result undoes this transform only when
    // it is invertible.
    AffineTransform invert() const;
};

}  // namespace engine
