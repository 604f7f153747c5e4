#pragma once
#include "engine/action/Action.h"

// Moves its target's z-order to a final value over the duration, in whole steps (truncated toward zero), through
// its parent so that the drawing order follows.
class ZOrderTo : public engine::ActionInterval {
public:
    static ZOrderTo* create(float duration, int zOrder);
    static ZOrderTo* actionWithDuration(float duration, int zOrder);
    bool init(float duration, int zOrder);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    ZOrderTo* copy() const override;

private:
    int m_start = 0, m_end = 0, m_difference = 0;
};
