#pragma once
#include <vector>

#include "engine/render/Renderer.h"

// A renderer that keeps every batch it is asked to draw, so tests can look at the vertices nodes submitted: as
// triangle lists, quads spelt out as the two triangles they draw.
class RecordingRenderer : public engine::Renderer {
public:
    struct Batch {
        std::vector<engine::Vertex> vertices;
        engine::Texture2D* texture;
        engine::BlendFunc blend;
        bool untinted = false, texelExact = false;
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
    void drawBatch(const engine::Renderer::Batch& drawn) override {
        Batch batch{{}, drawn.texture, drawn.blend, drawn.untinted, drawn.texelExact};
        if (drawn.primitive == Primitive::Triangles) {
            batch.vertices.assign(drawn.vertices, drawn.vertices + drawn.count);
        } else {
            for (size_t q = 0; q + 4 <= drawn.count; q += 4)
                for (size_t corner : {0, 1, 2, 1, 3, 2}) batch.vertices.push_back(drawn.vertices[q + corner]);
        }
        batches.push_back(std::move(batch));
    }
};
