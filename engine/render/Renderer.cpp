/*
 * Collects quads and triangles into batches and passes them to a backend through virtual calls. A
 * draw call goes through prepare(), which flushes if the new vertices cannot join the batch, then
 * appendVertices(), which applies the current transform, and then updates what is known about the
 * batch. Target and clip are not stored with the vertices, so whatever changes them must flush()
 * first. Targets, clips and transforms are stacks; the bottom target is the frame buffer and is
 * not popped.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

const BlendFunc BlendFunc::AlphaPremultiplied{BlendFunc::kOne, BlendFunc::kOneMinusSrcAlpha};
const BlendFunc BlendFunc::AlphaNonPremultiplied{BlendFunc::kSrcAlpha, BlendFunc::kOneMinusSrcAlpha};
const BlendFunc BlendFunc::Additive{BlendFunc::kSrcAlpha, BlendFunc::kOne};
const BlendFunc BlendFunc::Disable{BlendFunc::kOne, BlendFunc::kZero};

namespace {
Renderer* g_active = nullptr;
// Batches keep the upload of one draw call moderate.
constexpr size_t kMaxBatchTriangleVertices = 3 * 8192;

bool isOpaqueWhite(const Color4B& c) {
    // The AND is 255 only if all four channels are 255; a single 254 clears a bit.
    return (c.r & c.g & c.b & c.a) == 255;
}
}  // namespace

Renderer* Renderer::active() {
    return g_active;
}
void Renderer::setActive(Renderer* renderer) {
    g_active = renderer;
}

void Renderer::beginFrame(const FrameInfo& frame) {
    // Vertices submitted before the frame belong to the old target, so they go out before the
    // stacks are reset.
    flush();
    m_frameSize = frame.frameSize;
    Target screen;
    screen.designSize = frame.designSize;
    screen.viewport = frame.viewport;
    if (screen.viewport.size.width <= 0 || screen.viewport.size.height <= 0)
        screen.viewport = Rect(0, 0, frame.frameSize.width, frame.frameSize.height);
    // Snapping and clipping divide by the design size, so a missing one becomes the viewport's
    // size, a scale of 1.
    if (screen.designSize.width <= 0 || screen.designSize.height <= 0) screen.designSize = screen.viewport.size;
    m_targets.assign(1, screen);
    m_clips.clear();
    m_savedClips.clear();
    m_transforms.clear();
    // the whole frame buffer is cleared, bars included
    Target full = screen;
    // The target is bound twice: first with a viewport over the whole frame buffer for clearing,
    // then with the real one for drawing.
    full.viewport = Rect(0, 0, frame.frameSize.width, frame.frameSize.height);
    bindTarget(full);
    setScissor(nullptr);
    clearTarget(Color4F(0, 0, 0, 1));
    bindTarget(screen);
}

void Renderer::endFrame() {
    flush();
    m_lastDrawCalls = m_drawCalls;
    m_lastQuads = m_quads;
    m_drawCalls = 0;
    m_quads = 0;
}

void Renderer::prepare(Texture2D* texture, const BlendFunc& blend, Primitive primitive, size_t vertices) {
    // For quads this is 4 * 16384 = 65536 vertices, the most that 16-bit indices can reach.
    size_t limit = primitive == Primitive::Quads ? 4 * kMaxBatchQuads : kMaxBatchTriangleVertices;
    if (!m_vertices.empty() && (texture != m_batchTexture || blend != m_batchBlend || primitive != m_batchPrimitive ||
                                m_vertices.size() + vertices > limit))
        flush();
    // Both flags start true for a new batch and can only turn false as vertices join it.
    if (m_vertices.empty()) m_batchUntinted = m_batchTexelExact = true;
    m_batchTexture = texture;
    m_batchBlend = blend;
    m_batchPrimitive = primitive;
}

void Renderer::appendVertices(const Vertex* vertices, size_t count) {
    size_t at = m_vertices.size();
    m_vertices.resize(at + count);
    Vertex* out = m_vertices.data() + at;
    if (m_transforms.empty()) {
        std::copy(vertices, vertices + count, out);
        return;
    }
    // The top entry already includes those below it, so it is the only one applied.
    const AffineTransform& t = m_transforms.back();
    for (size_t i = 0; i < count; ++i) {
        out[i] = vertices[i];
        Point p = t.apply(Point(vertices[i].x, vertices[i].y));
        out[i].x = p.x;
        out[i].y = p.y;
    }
}

void Renderer::drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend) {
    drawQuads(&quad, 1, texture, blend);
}

void Renderer::drawQuads(const Quad* quads, size_t count, Texture2D* texture, const BlendFunc& blend) {
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is four vertices in a row");
    while (count > 0) {
        size_t chunk = std::min(count, kMaxBatchQuads);
        prepare(texture, blend, Primitive::Quads, 4 * chunk);
        // Read after prepare(), which may have flushed and emptied the vector.
        size_t at = m_vertices.size();
        appendVertices(&quads->bl, 4 * chunk);
        // Works on the stored copies, which are already transformed, so the caller's quads stay as
        // they were.
        auto* placed = reinterpret_cast<Quad*>(m_vertices.data() + at);
        for (size_t i = 0; i < chunk; ++i) {
            Quad& q = placed[i];
            m_batchUntinted = m_batchUntinted && isOpaqueWhite(q.bl.color) && isOpaqueWhite(q.br.color) &&
                              isOpaqueWhite(q.tl.color) && isOpaqueWhite(q.tr.color);
            // Called for each quad even when the flag is already false, because it also moves the
            // quad.
            if (!snapToTexels(q, texture)) m_batchTexelExact = false;
        }
        m_quads += static_cast<unsigned>(chunk);
        quads += chunk;
        count -= chunk;
    }
}

// Compares the quad's size in target pixels with the texels it covers. With 800 pixels for 400
// units the scale is 2, so a quad 16 units wide matches 32 texels; at x = 10.2 it starts at pixel
// 20.4, which rounds to 20, and all its corners move by -0.2 units.
bool Renderer::snapToTexels(Quad& q, const Texture2D* texture) const {
    if (!texture || q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x || q.bl.u != q.tl.u ||
        q.br.u != q.tr.u || q.bl.v != q.br.v || q.tl.v != q.tr.v)
        return false;
    const Target& t = currentTarget();
    float sx = t.viewport.size.width / t.designSize.width, sy = t.viewport.size.height / t.designSize.height;
    float width = std::fabs(q.br.x - q.bl.x) * sx, height = std::fabs(q.tl.y - q.bl.y) * sy;
    float texelsWide = std::fabs(q.br.u - q.bl.u) * static_cast<float>(texture->getPixelsWide());
    float texelsHigh = std::fabs(q.bl.v - q.tl.v) * static_cast<float>(texture->getPixelsHigh());
    // The tolerance of a thousandth of a pixel absorbs float rounding in the products above.
    if (std::fabs(width - texelsWide) > 1e-3f || std::fabs(height - texelsHigh) > 1e-3f) return false;
    float px = t.viewport.origin.x + q.bl.x * sx, py = t.viewport.origin.y + q.bl.y * sy;
    // The shift is found in pixels and divided by the scale, as vertices are kept in design units.
    float dx = (std::round(px) - px) / sx, dy = (std::round(py) - py) / sy;
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->x += dx;
        v->y += dy;
    }
    return true;
}

void Renderer::drawTriangles(const Vertex* vertices, size_t count, Texture2D* texture, const BlendFunc& blend) {
    // Drops an incomplete last triangle: 7 vertices become 6.
    count -= count % 3;
    while (count > 0) {
        size_t chunk = std::min(count, kMaxBatchTriangleVertices);
        prepare(texture, blend, Primitive::Triangles, chunk);
        size_t at = m_vertices.size();
        appendVertices(vertices, chunk);
        // Stops at the first tinted vertex, since one is enough to decide for the whole batch.
        for (size_t i = at; i < m_vertices.size() && m_batchUntinted; ++i)
            m_batchUntinted = isOpaqueWhite(m_vertices[i].color);
        m_batchTexelExact = false;
        vertices += chunk;
        count -= chunk;
    }
}

void Renderer::flush() {
    if (m_vertices.empty()) return;
    Batch batch;
    // The batch points into m_vertices, which is cleared below, so a backend must be done with the
    // pointer when drawBatch() returns.
    batch.vertices = m_vertices.data();
    batch.count = m_vertices.size();
    batch.primitive = m_batchPrimitive;
    batch.texture = m_batchTexture;
    batch.blend = m_batchBlend;
    batch.untinted = m_batchUntinted;
    batch.texelExact = m_batchTexelExact && m_batchPrimitive == Primitive::Quads;
    drawBatch(batch);
    ++m_drawCalls;
    m_vertices.clear();
}

// The rectangle is transformed and intersected once, here, so the top of m_clips is the whole clip
// in force.
void Renderer::pushClip(const Rect& worldRect) {
    flush();
    Rect r = worldRect;
    if (!m_transforms.empty()) r = m_transforms.back().applyToRect(r);
    if (!m_clips.empty()) {
        const Rect& top = m_clips.back();
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        // Rectangles that do not meet give a size of zero, not a negative one: spans 0 to 100 and
        // 150 to 200 give a width of max(0, -50) = 0.
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clips.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    if (m_clips.empty()) return;
    // Waiting vertices were submitted under the clip about to go, so they are drawn before it is
    // removed.
    flush();
    m_clips.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (m_clips.empty()) {
        setScissor(nullptr);
        return;
    }
    const Target& t = currentTarget();
    const Rect& c = m_clips.back();
    float sx = t.viewport.size.width / t.designSize.width, sy = t.viewport.size.height / t.designSize.height;
    // Edges are rounded, not origin and size, so clips sharing an edge meet without gap or
    // overlap: an edge at pixel 4.5 becomes 5 for both.
    float x0 = std::floor(t.viewport.origin.x + c.getMinX() * sx + 0.5f);
    float y0 = std::floor(t.viewport.origin.y + c.getMinY() * sy + 0.5f);
    float x1 = std::floor(t.viewport.origin.x + c.getMaxX() * sx + 0.5f);
    float y1 = std::floor(t.viewport.origin.y + c.getMaxY() * sy + 0.5f);
    Rect pixels(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    setScissor(&pixels);
}

void Renderer::pushTransform(const AffineTransform& transform) {
    flush();
    m_transforms.push_back(m_transforms.empty() ? transform : m_transforms.back().concat(transform));
}

void Renderer::popTransform() {
    // No flush is needed, because waiting vertices were transformed when they were appended.
    if (!m_transforms.empty()) m_transforms.pop_back();
}

void Renderer::beginRenderTarget(Texture2D* target) {
    if (!target) return;
    // Draws what is waiting into the target that is still bound.
    flush();
    Target t;
    t.texture = target;
    t.designSize = target->getContentSize();
    t.viewport = Rect(0, 0, static_cast<float>(target->getPixelsWide()), static_cast<float>(target->getPixelsHigh()));
    m_targets.push_back(t);
    // The outer clips are in another target's units, so they are set aside and this target starts
    // without any. One list is saved per nested target, which endRenderTarget() relies on.
    m_savedClips.push_back(std::move(m_clips));
    m_clips.clear();
    bindTarget(t);  // a copy kept of its content has gone back to the GPU by now
    target->dropTargetContent();
    setScissor(nullptr);
}

void Renderer::endRenderTarget() {
    // An end without a begin is ignored, which keeps the frame buffer entry that currentTarget()
    // needs.
    if (m_targets.size() <= 1) return;
    flush();
    m_targets.pop_back();
    m_clips = std::move(m_savedClips.back());
    m_savedClips.pop_back();
    bindTarget(currentTarget());
    // Must follow the pop and the clip restore, as it computes the scissor from the current
    // target's viewport and the top clip.
    applyClip();
}

void Renderer::clear(const Color4F& color) {
    flush();
    // A scissor would limit the clear to the clip, so it is lifted for the clear and put back
    // afterwards.
    setScissor(nullptr);
    clearTarget(color);
    applyClip();
}

}  // namespace engine
