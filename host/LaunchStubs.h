#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Node;
}

// Launch and lifecycle steps, and calls of the platform bridge, whose classes have not been written yet. Each does
// nothing (or gives the value noted) and is named for the call that replaces it once its class exists.
namespace launch_stub {
void DatabaseDao_initdb();
void KeyPadDelegate_install();
void ResourceMgr_pauseBackgroundMusic();
void ResourceMgr_resumeBackgroundMusic();
void MessageLayer_create(engine::Node* parent);
// The stored player's id; 0 while there is no store.
int64_t DatabaseDao_getUserId();
}  // namespace launch_stub
