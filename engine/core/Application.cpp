#include "engine/core/Application.h"

#include "engine/core/NotificationCenter.h"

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
    applicationDidEnterBackground();
    NotificationCenter::shared()->postNotification("event_come_to_background");
}

void Application::enterForeground() {
    if (!m_launched || !m_inBackground) return;
    m_inBackground = false;
    applicationWillEnterForeground();
}

}  // namespace engine
