#include "host/LaunchStubs.h"

namespace launch_stub {
void DatabaseDao_initdb() {}
void KeyPadDelegate_install() {}
void ResourceMgr_pauseBackgroundMusic() {}
void ResourceMgr_resumeBackgroundMusic() {}
void MessageLayer_create(engine::Node* parent) {}
int64_t DatabaseDao_getUserId() {
    return 0;
}
}  // namespace launch_stub
