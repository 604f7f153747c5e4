#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

// OpenGL ES 2 backend. Needs a current GLES2 context (a window or a surfaceless EGL context) when created and
// whenever it draws. Three shaders (texture × vertex colour, the texture alone for untinted batches, and vertex
// colour × coverage for coverage textures such as the glyph atlas's pages), one streaming
// vertex buffer, one index buffer shared by every quad, a 1×1 white texture for untextured primitives, and one frame
// buffer object per render target.
class Gles2Renderer : public Renderer {
public:
    // Null and the reason when the shader or buffer cannot be made in the current context.
    static std::unique_ptr<Gles2Renderer> create(std::string* error);
    ~Gles2Renderer() override;

    bool readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) override;
    bool readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void preserveRenderTargets() override;
    void contextLost() override;
    bool contextRestored() override;
    void releaseTexture(Texture2D* texture) override;
    bool prepareTexture(Texture2D* texture, size_t maxBytes) override;

    // Bumped by every context restore; GPU handles of an older generation are stale.
    uint32_t contextGeneration() const;

    struct State;

protected:
    void bindTarget(const Target& target) override;
    void clearTarget(const Color4F& color) override;
    void setScissor(const Rect* pixels) override;
    void drawBatch(const Batch& batch) override;

private:
    Gles2Renderer();
    bool createObjects(std::string* error);
    // The GL texture name for texture, uploading its pixels (or allocating a blank render target) when the GPU copy
    // is missing, stale or from an older context.
    unsigned textureName(Texture2D* texture);
    unsigned framebufferFor(Texture2D* texture);
    // Sends pixels in the texture's format (premultiplied RGBA or coverage bytes) to the bound texture: whole (rows
    // false) or rows from firstRow on.
    void upload(Texture2D::Format format, bool rows, int firstRow, int width, int height, const uint8_t* pixels);

    std::shared_ptr<State> m_state;
};

}  // namespace engine
