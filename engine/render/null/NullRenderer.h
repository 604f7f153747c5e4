#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// A renderer with no GPU: it batches and counts like any backend and draws nothing. Image sizes and text metrics
// come from the decoders, so layout is exact. Pixels read back are transparent.
class NullRenderer : public Renderer {
public:
    bool readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) override;
    bool readFramePixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

protected:
    void bindTarget(const Target& target) override { m_bound = target; }
    void clearTarget(const Color4F& color) override {}
    void setScissor(const Rect* pixels) override {}
    void drawBatch(const Batch&) override {}

private:
    Target m_bound;
};

}  // namespace engine
