#pragma once
// The real engine running one of the bench/ workload scripts: a GLES2 surface through EGL (headless, or a window
// when TOVA_BENCH_WINDOWED=1 and there is a display, such as Xvfb's), the director, the Lua engine and the
// folder's Home.lua with TOVA_BENCH_COUNT set. One benchmark iteration is one frame, finished on the GPU (a
// software rasteriser otherwise drops frames nobody shows), so the time per iteration is the time per frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/script/LuaEngine.h"

inline void runWorkload(benchmark::State& state, const std::string& folder) {
    using namespace engine;
    const char* windowed = std::getenv("TOVA_BENCH_WINDOWED");
    DesktopGLView::Options options;
    options.headless = !(windowed && *windowed == '1' && std::getenv("DISPLAY"));
    options.vsync = false;
    std::string error;
    std::unique_ptr<DesktopGLView> view = DesktopGLView::create(options, &error);
    std::unique_ptr<Gles2Renderer> renderer = view ? Gles2Renderer::create(&error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    GLView::setShared(view.get());
    Director* director = Director::shared();
    director->setOpenGLView(view.get());
    director->setRenderer(renderer.get());
    FileUtils::shared().setAssetsRoot(folder);
    setenv("TOVA_BENCH_COUNT", std::to_string(state.range(0)).c_str(), 1);
    LuaEngine* lua = LuaEngine::defaultEngine();
    if (lua->executeScriptFile("Home.lua") == 0) state.SkipWithError("Home.lua failed");  // require gives true
    for (int i = 0; i < 10; ++i) director->drawScene(1.0f / 60);                          // first uploads and glyphs
    glFinish();
    for (auto _ : state) {
        director->drawScene(1.0f / 60);
        glFinish();
    }
    state.SetLabel(options.headless ? "headless" : "windowed");
    director->purge();
    LuaEngine::destroyDefault();
    TextureCache::purgeShared();
    TextRenderer::purge();
    director->setRenderer(nullptr);
    director->setOpenGLView(nullptr);
    GLView::setShared(nullptr);
}
