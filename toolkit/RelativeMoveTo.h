#pragma once
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

// Moves its target to an end point by adding, each frame, the frame's share of the way still missing from where
// the target is now. Other actions may move the same node meanwhile; it still ends exactly at the end point.
class RelativeMoveTo : public engine::ActionInterval {
public:
    static RelativeMoveTo* create(float duration, const engine::Point& end);
    static RelativeMoveTo* actionWithDuration(float duration, const engine::Point& end);
    bool init(float duration, const engine::Point& end);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    RelativeMoveTo* copy() const override;

private:
    engine::Point m_end;
    float m_previousT = 0;
};
