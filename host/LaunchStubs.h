#pragma once

namespace engine {
class Node;
}

// Launch and lifecycle steps whose classes have not been written yet. Each does nothing and is named for the call
// that replaces it once its class exists; this file goes when the last one is replaced.
namespace launch_stub {
// The message indicator on the first scene: replaced by MessageLayer::create, which comes with the social panel.
void MessageLayer_create(engine::Node* parent);
}  // namespace launch_stub
