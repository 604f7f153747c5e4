#include "host/LaunchStubs.h"

namespace launch_stub {
void KeyPadDelegate_install() {}
void MessageLayer_create(engine::Node* parent) {}
}  // namespace launch_stub
