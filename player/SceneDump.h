#pragma once
#include <string>

#include <json/value.h>

namespace engine {
class Node;
}

// The node tree as JSON, for tests and for a person asking "what is on screen": per node its class, tag,
// z-order, position, anchor, size, scale, rotation, visibility, opacity, a label's text, how many actions run on
// it, and its children in drawing order.
class SceneDump {
public:
    static Json::Value describe(const engine::Node& node);
    // The running scene (null when there is none) with the time it was taken at; false when the file cannot be
    // written.
    static bool write(const std::string& path, double seconds);
};
