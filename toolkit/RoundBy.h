#pragma once
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

// Turns its target around a centre by an angle in degrees (positive is counter-clockwise) over the duration,
// starting from wherever the target is and turning only the frame's share each frame.
class RoundBy : public engine::ActionInterval {
public:
    static RoundBy* create(float duration, const engine::Point& centre, float angle);
    static RoundBy* actionWithDuration(float duration, const engine::Point& centre, float angle);
    bool init(float duration, const engine::Point& centre, float angle);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    RoundBy* copy() const override;

private:
    engine::Point m_centre;
    float m_angle = 0;
    float m_previousT = 0;
};
