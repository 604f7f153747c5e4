/*
 * Computes bounding boxes and combines, shifts and inverts affine transforms. Each function
 * returns a new value and leaves its operands alone.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

// An empty rectangle still counts as a point: a default Rect joined with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unionWith(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX()), minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX()), maxY = std::max(getMaxY(), o.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since a rotation or a negative scale can make any of them the
    // outermost.
    Point corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                        apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return make(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty);
}

AffineTransform AffineTransform::translate(float x, float y) const {
    // The shift happens before this transform, so it is scaled and rotated with it: under a scale
    // of 2, translate(10, 0) adds 20 to tx.
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    if (det == 0) return identity();  // degenerate (scale 0): nothing sensible to invert
    float inv = 1.0f / det;
    // For a scale of 2 with tx 10, det is 4, a becomes 0.5 and tx becomes -5, so 3 maps to 16 and
    // back to 3.
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

}  // namespace engine
