#pragma once
#include <vector>

#include "engine/render/Renderer.h"

// A renderer that keeps every batch it is asked to draw, so tests can look at the vertices nodes submitted.
class RecordingRenderer : public engine::Renderer {
public:
    struct Batch {
        std::vector<engine::Vertex> vertices;
        engine::Texture2D* texture;
        engine::BlendFunc blend;
    };
    std::vector<Batch> batches;

    void beginFrame(const engine::FrameInfo& frame) override {
        batches.clear();
        Renderer::beginFrame(frame);
    }
    size_t vertexCount() const {
        size_t n = 0;
        for (const Batch& b : batches) n += b.vertices.size();
        return n;
    }
    bool readTargetPixels(engine::Texture2D*, std::vector<uint8_t>&) override { return false; }
    bool readFramePixels(std::vector<uint8_t>&, int&, int&) override { return false; }

protected:
    void bindTarget(const Target&) override {}
    void clearTarget(const engine::Color4F&) override {}
    void setScissor(const engine::Rect*) override {}
    void drawBatch(const engine::Vertex* vertices, size_t count, engine::Texture2D* texture,
                   const engine::BlendFunc& blend) override {
        batches.push_back(Batch{std::vector<engine::Vertex>(vertices, vertices + count), texture, blend});
    }
};
