#pragma once

namespace engine {
class Node;
}

// Launch and lifecycle steps whose classes have not been written yet. Each does nothing and is named for the call
// that replaces it once its class exists.
namespace launch_stub {
void MessageLayer_create(engine::Node* parent);
}  // namespace launch_stub
