#include "host/NativeInit.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/HttpService.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptEngine.h"
#include "host/AppHost.h"

namespace {
std::unique_ptr<AppHost>& hostSlot() {
    static std::unique_ptr<AppHost> host;
    return host;
}

// A re-created GL context has lost every GL object: the renderer makes its shaders and buffers again and the
// textures are decoded afresh, then the game hears that it was away (unless the pause before it told it already).
void restoreGLState() {
    if (engine::Renderer* renderer = engine::Director::shared()->getRenderer()) renderer->contextRestored();
    engine::TextureCache::shared()->reloadAllTextures();
    if (AppHost* host = hostSlot().get()) host->postComeToBackground();
}
}  // namespace

extern "C" void tova_renderer_native_init(int width, int height) {
    engine::Director* director = engine::Director::shared();
    if (!director->getOpenGLView()) {
        engine::GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        auto& host = hostSlot();
        if (!host) host = std::make_unique<AppHost>();
        host->run();
        return;
    }
    restoreGLState();
}

extern "C" void tova_host_shutdown() {
    engine::Director* director = engine::Director::shared();
    engine::HttpService::shared().shutdown();  // unfinished requests let go of their targets while all is alive
    director->purge();
    director->setOpenGLView(nullptr);
    engine::ScriptEngineManager::setCurrent(nullptr);
    engine::LuaEngine::destroyDefault();
    hostSlot().reset();
}
