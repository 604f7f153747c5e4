#pragma once
#include "engine/base/Object.h"

namespace engine {
class Array;
class Node;
}  // namespace engine

// An effect played along a path of nodes: on each straight step between two neighbouring nodes (same x or same
// y) the effect is played twice, all steps at once; then the script handler runs as a menu item's tap would.
// The Line is kept alive by the parent's action until then.
class Line : public engine::Object {
public:
    static Line* create(engine::Node* parent, int effectId, engine::Array* nodes, int handler);
    ~Line() override;
    bool init(engine::Node* parent, int effectId, engine::Array* nodes, int handler);
    void onDismiss();
    int getScriptHandler() const { return m_handler; }

private:
    int m_handler = 0;
};
