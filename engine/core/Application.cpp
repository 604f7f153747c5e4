#include "engine/core/Application.h"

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

}  // namespace engine
