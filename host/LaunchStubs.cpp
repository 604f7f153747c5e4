/*
 * Accepts the parent node and leaves it untouched, so the launch step has no effect.
 */
#include "host/LaunchStubs.h"

namespace launch_stub {
void MessageLayer_create(engine::Node* parent) {}
}  // namespace launch_stub
