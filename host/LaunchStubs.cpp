#include "host/LaunchStubs.h"

namespace launch_stub {
void ResourceMgr_init() {}
void DatabaseDao_initdb() {}
void KeyPadDelegate_install() {}
void ResourceMgr_copyResource() {}
void ResourceMgr_pauseBackgroundMusic() {}
void ResourceMgr_resumeBackgroundMusic() {}
void MessageLayer_create(engine::Node* parent) {}
int64_t DatabaseDao_getUserId() {
    return 0;
}
std::string ResourceMgr_getText(const std::string& key) {
    return key;
}
}  // namespace launch_stub
