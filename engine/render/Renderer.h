#pragma once
#include "engine/base/Geometry.h"

namespace engine {

// What a frame is drawn into: the design area and where it lands in the frame buffer (show-all bars outside it).
struct FrameInfo {
    Size frameSize;   // frame buffer in pixels
    Size designSize;  // design units visible in the viewport
    Rect viewport;    // pixels, origin bottom-left
};

// The drawing side of the engine. Nodes never touch GL: during a visit they hand their quads and commands to the
// renderer, which batches and draws them. A null renderer keeps layout exact with no GPU at all.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameInfo& frame) = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
