#include "host/NativeInit.h"

#include <chrono>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/HttpService.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "host/AppHost.h"
#include "resources/UrlTransfer.h"
#include "screens/PurchaseFlow.h"
#include "store/DatabaseDao.h"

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

extern "C" void tova_host_prepare() {
    if (!hostSlot()) DatabaseDao::initdbInBackground();
}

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
    engine::HttpService::shared().shutdown();  // unfinished requests let go of their targets while all is alive
    // Picture and resource workers are detached: their transfers end now, so that none is inside libcurl when the
    // process's exit handlers take down its TLS stack.
    if (!OSLib::UrlTransfer::endAll(std::chrono::seconds(3)))
        engine::log("downloads still under way at shutdown after 3 s");
    PurchaseFlow::endAll();
    AppHost::closeScripts();
    DatabaseDao::waitUntilOpen();  // a store still opening is not left to a worker outliving the host
    engine::Director::shared()->setOpenGLView(nullptr);
    hostSlot().reset();
}

extern "C" void tova_host_reload() {
    auto& host = hostSlot();
    if (host && host->isLaunched()) host->reloadScripts();
}

extern "C" void tova_design_size_for_frame(int width, int height, int* designWidth, int* designHeight) {
    const engine::Size design =
        AppHost::designSizeFor(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    *designWidth = static_cast<int>(design.width);
    *designHeight = static_cast<int>(design.height);
}
