/*
 * Computes how a design resolution maps onto a frame measured in pixels. Both size setters end in
 * updateViewport(), which derives the scales and the viewport rectangle; the visible area and the
 * point conversions then only read these. Until a design size is set it follows the frame size,
 * which gives a scale of 1.
 */
#include "engine/core/GLView.h"

#include <algorithm>

namespace engine {
namespace {
GLView* g_shared = nullptr;
}

GLView* GLView::shared() {
    // The plain view is created on first need; after setShared(nullptr) the next call returns it
    // again.
    if (!g_shared) {
        static GLView plain;
        g_shared = &plain;
    }
    return g_shared;
}

void GLView::setShared(GLView* view) {
    g_shared = view;
}

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    if (!m_hasDesignSize) m_designSize = m_frameSize;
    updateViewport();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Sizes of zero or less are ignored and the previous mapping stays, since the scales divide by
    // them.
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    m_hasDesignSize = true;
    updateViewport();
}

void GLView::updateViewport() {
    if (m_designSize.width <= 0 || m_designSize.height <= 0) {
        m_viewport = Rect(0, 0, m_frameSize.width, m_frameSize.height);
        return;
    }
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    // For a 960x640 design in a 1920x1080 frame the scales are 2 and 1.6875. ShowAll takes 1.6875
    // for both, giving a 1620x1080 viewport with bars of 150 at the left and right. NoBorder takes
    // 2, giving 1920x1280 with its origin at y -100. ExactFit keeps the two scales apart.
    if (m_policy == ResolutionPolicy::ShowAll) m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
    if (m_policy == ResolutionPolicy::NoBorder) m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
    float width = m_designSize.width * m_scaleX, height = m_designSize.height * m_scaleY;
    m_viewport = Rect((m_frameSize.width - width) / 2, (m_frameSize.height - height) / 2, width, height);
}

Size GLView::getVisibleSize() const {
    if (m_policy != ResolutionPolicy::NoBorder) return m_designSize;
    // In the NoBorder example above this is 960x540, and the visible origin is (0, 50).
    return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
}

Point GLView::getVisibleOrigin() const {
    if (m_policy != ResolutionPolicy::NoBorder) return Point();
    Size visible = getVisibleSize();
    return Point((m_designSize.width - visible.width) / 2, (m_designSize.height - visible.height) / 2);
}

Point GLView::frameToDesign(const Point& framePoint) const {
    // The frame counts y from the top and the design from the bottom, so y is flipped before the
    // viewport offset and the scale are undone. designToFrame() takes the same steps in reverse.
    float yUp = m_frameSize.height - framePoint.y;
    return Point((framePoint.x - m_viewport.origin.x) / m_scaleX, (yUp - m_viewport.origin.y) / m_scaleY);
}

Point GLView::designToFrame(const Point& designPoint) const {
    float yUp = designPoint.y * m_scaleY + m_viewport.origin.y;
    return Point(designPoint.x * m_scaleX + m_viewport.origin.x, m_frameSize.height - yUp);
}

}  // namespace engine
