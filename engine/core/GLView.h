#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ShowAll,   // the whole design area visible, aspect kept, bars where needed
    ExactFit,  // stretched to the frame
    NoBorder,  // the frame filled, aspect kept, parts of the design area cut off
};

// The surface the director draws into: its frame size in pixels and how the design resolution maps onto it.
// The platform installs its own view (a window, an EGL surface, an Android surface) as the shared one; without
// one, a plain view with no surface stands in (tests, no GPU).
class GLView {
public:
    virtual ~GLView() = default;
    static GLView* shared();
    static void setShared(GLView* view);  // not owned

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // What part of the design area is on screen.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Where the design area lands in the frame, in pixels, origin bottom-left.
    const Rect& getViewPortRect() const { return m_viewport; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // A frame point (pixels, origin top-left, as windows and touch screens report) in design units.
    Point frameToDesign(const Point& framePoint) const;
    // The other way: a design point as a frame point (pixels, origin top-left).
    Point designToFrame(const Point& designPoint) const;

    virtual bool isOpenGLReady() const { return true; }
    virtual void swapBuffers() {}
    virtual void setTitle(const std::string& title) {}
    virtual void setIMEKeyboardState(bool open) {}
    virtual void end() {}

private:
    void updateViewport();

    Size m_frameSize;
    Size m_designSize;
    Rect m_viewport;
    float m_scaleX = 1, m_scaleY = 1;
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;
    bool m_hasDesignSize = false;
};

}  // namespace engine
