#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

// What a frame is drawn into: the design area and where it lands in the frame buffer (show-all bars outside it).
struct FrameInfo {
    Size frameSize;   // frame buffer in pixels
    Size designSize;  // design units visible in the viewport
    Rect viewport;    // pixels, origin bottom-left
};

// A blend function as GL enum values, so nodes can name one without including GL.
struct BlendFunc {
    uint32_t src = 1;      // GL_ONE
    uint32_t dst = 0x303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static constexpr uint32_t kZero = 0, kOne = 1, kSrcAlpha = 0x302, kOneMinusSrcAlpha = 0x303;
    static const BlendFunc AlphaPremultiplied;     // {ONE, ONE_MINUS_SRC_ALPHA}: the engine's default
    static const BlendFunc AlphaNonPremultiplied;  // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}
    static const BlendFunc Additive;               // {SRC_ALPHA, ONE}
    static const BlendFunc Disable;                // {ONE, ZERO}
};

// One vertex as the GPU reads it: position in world (design) units, colour, texture coordinates (v = 0 is the
// image's top row). Colours are premultiplied by their alpha when the blend's source factor is ONE.
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// Four corners of a textured rectangle.
struct Quad {
    Vertex bl, br, tl, tr;
};

// The drawing side of the engine. Nodes never touch GL: during a visit they hand their quads and triangles to the
// renderer, which batches them: consecutive primitives that share texture, blend function and clip go out in one
// draw call. A backend only draws finished batches, so batching and the counters are the same on every backend
// (the null backend keeps layout and counters exact with no GPU at all).
//
// Textures are uploaded lazily, on first use, from the pixels a Texture2D keeps; after a context loss
// (contextLost, then contextRestored once a new context is current) every texture, shader and buffer is made
// again from what the engine still holds, render targets from the copy preserveRenderTargets kept.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const FrameInfo& frame);
    virtual void endFrame();

    // Submission: a null texture draws the vertex colours alone.
    void drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend);
    void drawQuads(const Quad* quads, size_t count, Texture2D* texture, const BlendFunc& blend);
    // count is a multiple of 3 (a triangle list).
    void drawTriangles(const Vertex* vertices, size_t count, Texture2D* texture, const BlendFunc& blend);

    // Drawing is cut to the intersection of every pushed rectangle (world units).
    void pushClip(const Rect& worldRect);
    void popClip();
    size_t clipDepth() const { return m_clips.size(); }

    // Applied to every submitted vertex on top of the node's world transform (render textures use it to draw a node
    // in its parent's space). Pushes compose.
    void pushTransform(const AffineTransform& transform);
    void popTransform();

    // Drawing into a texture: everything submitted until endRenderTarget lands in target, whose content size is the
    // design area (one unit per pixel, y up). Targets nest; begin/end may happen outside a frame.
    void beginRenderTarget(Texture2D* target);
    void endRenderTarget();
    // Clears the current target (the frame buffer or a texture).
    void clear(const Color4F& color);
    // A render target's pixels, top row first, straight RGBA as the texture holds them (premultiplied).
    virtual bool readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) = 0;
    // The frame buffer's pixels (the frame drawn so far), top row first.
    virtual bool readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    // Before a context may be lost (the app goes away, while its context is still current): keeps in memory what
    // only the GPU holds, the content of every render target drawn since it was last kept, so that it comes back
    // with the rest.
    virtual void preserveRenderTargets() {}
    // Context loss: forget every GPU object (the context that owned them is gone) ...
    virtual void contextLost() {}
    // ... and make the renderer's own objects again in the now current context; textures follow on first use.
    virtual bool contextRestored() { return true; }
    // Called by Texture2D's destructor and when its pixels change.
    virtual void releaseTexture(Texture2D* texture) {}
    // Makes the GPU copy of a texture ahead of its first draw (a picture made ready for a screen to come), about
    // maxBytes of it a call, so that a large picture goes up over several frames; true once it is whole. A draw
    // before then uploads the rest at once.
    virtual bool prepareTexture(Texture2D* texture, size_t maxBytes) { return true; }

    // Counters of the last finished frame (submissions outside frames count toward the next one).
    unsigned getDrawCalls() const { return m_lastDrawCalls; }
    unsigned getQuadCount() const { return m_lastQuads; }
    // Of the frame in progress.
    unsigned getCurrentDrawCalls() const { return m_drawCalls; }

    // The renderer whose textures are live; Texture2D tells it when it goes away.
    static Renderer* active();
    static void setActive(Renderer* renderer);

protected:
    struct Target {
        Texture2D* texture = nullptr;  // null: the frame buffer
        Size designSize;
        Rect viewport;  // pixels
    };
    // How a batch's vertices make triangles: quads are four vertices each (bl, br, tl, tr), drawn as the triangles
    // bl-br-tl and br-tr-tl through one shared index pattern; a triangle list is three vertices a triangle.
    enum class Primitive { Quads, Triangles };
    // Quads of one batch index vertices below 65,536.
    static constexpr size_t kMaxBatchQuads = 16384;

    // What a backend draws: vertices that share texture, blend and clip, and what the renderer found out about
    // them, so a backend can take cheaper paths that give the same pixels.
    struct Batch {
        const Vertex* vertices = nullptr;
        size_t count = 0;
        Primitive primitive = Primitive::Quads;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        bool untinted = true;    // every vertex colour is opaque white: the texture alone is the colour
        bool texelExact = true;  // quads only: every one shows its texels one to a pixel on whole pixels
    };

    // Backend work.
    virtual void bindTarget(const Target& target) = 0;
    virtual void clearTarget(const Color4F& color) = 0;
    virtual void setScissor(const Rect* pixels) = 0;  // null: no scissor
    virtual void drawBatch(const Batch& batch) = 0;

    void flush();
    const Target& currentTarget() const { return m_targets.back(); }
    // The frame buffer size of the last beginFrame, in pixels.
    const Size& frameSize() const { return m_frameSize; }

private:
    // Starts a new batch when texture, blend or primitive differ, or when `vertices` more would not fit.
    void prepare(Texture2D* texture, const BlendFunc& blend, Primitive primitive, size_t vertices);
    void appendVertices(const Vertex* vertices, size_t count);
    // Moves an axis-aligned quad that shows its texels one to a pixel onto whole pixels (it then samples texel
    // centres, so any filter gives the same picture); false, and nothing moved, for any other quad.
    bool snapToTexels(Quad& quad, const Texture2D* texture) const;
    void applyClip();

    std::vector<Vertex> m_vertices;
    Texture2D* m_batchTexture = nullptr;
    BlendFunc m_batchBlend;
    Primitive m_batchPrimitive = Primitive::Quads;
    bool m_batchUntinted = true, m_batchTexelExact = true;
    std::vector<Target> m_targets{Target{}};
    std::vector<Rect> m_clips;  // world units, intersected
    std::vector<std::vector<Rect>> m_savedClips;
    std::vector<AffineTransform> m_transforms;
    Size m_frameSize;
    unsigned m_drawCalls = 0, m_quads = 0;
    unsigned m_lastDrawCalls = 0, m_lastQuads = 0;
};

}  // namespace engine
