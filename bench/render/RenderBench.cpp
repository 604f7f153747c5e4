// 2,000 sprites from 4 textures, drawn through the GLES2 backend on a headless EGL context: once in interleaved
// texture order (every sprite breaks the batch) and once grouped by texture (one draw call per texture).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Measures what texture order costs when the same 2,000 sprites are drawn with alternating or
// grouped textures. One headless view, renderer and set of four textures is built on first use and
// shared by both benchmarks. Each run makes its own scene, hands the renderer to the director and
// detaches it at the end.
struct Gpu {
    std::unique_ptr<DesktopGLView> view;
    std::unique_ptr<Gles2Renderer> renderer;
    std::vector<Ref<Texture2D>> textures;
};

Gpu& gpu() {
    static Gpu g = [] {
        Gpu made;
        DesktopGLView::Options options;
        options.headless = true;
        std::string error;
        made.view = DesktopGLView::create(options, &error);
        if (!made.view) return made;
        made.view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        // The shared view is set from a raw pointer; moving made into g moves only the unique_ptr,
        // so the view's address stays valid.
        GLView::setShared(made.view.get());
        made.renderer = Gles2Renderer::create(&error);
        for (int t = 0; t < 4; ++t) {
            std::vector<uint8_t> rgba(32 * 32 * 4);
            for (size_t i = 0; i < rgba.size(); i += 4) {
                rgba[i] = t == 0 ? 255 : 40, rgba[i + 1] = t == 1 ? 255 : 40, rgba[i + 2] = t == 2 ? 255 : 40;
                rgba[i + 3] = 200;
            }
            made.textures.emplace_back(Texture2D::createWithRGBA(rgba.data(), 32, 32));
        }
        return made;
    }();
    return g;
}

void drawSprites(benchmark::State& state, bool textureOrder) {
    Gpu& g = gpu();
    if (!g.renderer) {
        state.SkipWithError("no EGL context");
        return;
    }
    Director* director = Director::shared();
    director->setRenderer(g.renderer.get());
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // A fixed seed with three draws per sprite gives sprite i the same place and angle in both
    // benchmarks, so only the texture order differs.
    std::mt19937 random(7);
    constexpr int kSprites = 2000;
    for (int i = 0; i < kSprites; ++i) {
        // Grouped, sprites 0 to 499 use texture 0, sprite 500 gives 2000 / 2000 = 1, and sprite
        // 1999 gives 3. Interleaved, the textures run 0, 1, 2, 3, 0 and so on.
        int texture = textureOrder ? i * 4 / kSprites : i % 4;
        Sprite* sprite = Sprite::createWithTexture(g.textures[texture].get());
        sprite->setPosition(static_cast<float>(random() % 640), static_cast<float>(random() % 960));
        sprite->setRotation(static_cast<float>(random() % 360));
        scene->addChild(sprite);
    }
    director->drawScene(1 / 60.0f);  // uploads the textures
    for (auto _ : state) {
        director->drawScene(1 / 60.0f);
        // Waits for the GPU to finish, so the time covers the drawing and not just issuing the
        // commands.
        glFinish();
    }
    state.counters["draw_calls"] = g.renderer->getDrawCalls();
    state.counters["quads"] = g.renderer->getQuadCount();
    director->purge();
    director->setRenderer(nullptr);
}

void BM_InterleavedTextures(benchmark::State& state) {
    drawSprites(state, false);
}
void BM_TextureOrder(benchmark::State& state) {
    drawSprites(state, true);
}

}  // namespace

BENCHMARK(BM_InterleavedTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
