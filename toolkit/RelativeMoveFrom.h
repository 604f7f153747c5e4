#pragma once
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

// Drives its target's distance from a start point to |end - start|, along the ray from start through wherever
// the target is now. The direction comes from the current position each frame, so an action that turns the node
// around start (RoundBy) steers it while this one sets the distance.
class RelativeMoveFrom : public engine::ActionInterval {
public:
    static RelativeMoveFrom* create(float duration, const engine::Point& start, const engine::Point& end);
    static RelativeMoveFrom* actionWithDuration(float duration, const engine::Point& start, const engine::Point& end);
    bool init(float duration, const engine::Point& start, const engine::Point& end);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    RelativeMoveFrom* copy() const override;

private:
    engine::Point m_start, m_end;
    float m_previousT = 0;
};
