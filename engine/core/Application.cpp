#include "engine/core/Application.h"

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Renderer.h"

namespace engine {

Application::Application() {
    s_shared = this;
}

Application::~Application() {
    if (s_shared == this) s_shared = nullptr;
}

int Application::run() {
    if (m_launched) return 0;
    m_launched = true;
    return applicationDidFinishLaunching() ? 0 : 1;
}

void Application::enterBackground() {
    if (!m_launched || m_inBackground) return;
    m_inBackground = true;
    // The GL context may be lost while the app is away, and with it what only the GPU holds: it is kept now, while
    // the context is still current.
    if (Renderer* renderer = Director::shared()->getRenderer()) renderer->preserveRenderTargets();
    applicationDidEnterBackground();
    postComeToBackground();
}

void Application::enterForeground() {
    if (!m_launched || !m_inBackground) return;
    m_inBackground = false;
    applicationWillEnterForeground();
}

void Application::postComeToBackground() {
    const unsigned frame = Director::shared()->getTotalFrames();
    if (m_backgroundPosted && frame == m_backgroundPostedAtFrame) return;
    m_backgroundPosted = true;
    m_backgroundPostedAtFrame = frame;
    NotificationCenter::shared()->postNotification("event_come_to_background");
}

}  // namespace engine
