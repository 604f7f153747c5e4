#include "host/LaunchStubs.h"

namespace launch_stub {
void KeyPadDelegate_install() {}
void Statistics_initStatistics() {}
void ResourceMgr_pauseBackgroundMusic() {}
void ResourceMgr_resumeBackgroundMusic() {}
void MessageLayer_create(engine::Node* parent) {}
}  // namespace launch_stub
