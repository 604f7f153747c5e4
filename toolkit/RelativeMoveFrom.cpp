/*
 * Moves a node outward or inward along its current ray from the start point until it is as far
 * away as the end point. Each update measures the distance afresh and adds only this frame's share
 * of the difference, which leaves room for other actions on the same node.
 */
#include "toolkit/RelativeMoveFrom.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "toolkit/RelativeStep.h"

namespace {
constexpr float kTinyLength = 1.1920929e-7f;  // float epsilon: keeps the divisions below finite
constexpr float kOnStart = 0.01f;
}  // namespace

RelativeMoveFrom* RelativeMoveFrom::create(float duration, const engine::Point& start, const engine::Point& end) {
    return engine::createAutoreleased<RelativeMoveFrom>(duration, start, end);
}

RelativeMoveFrom* RelativeMoveFrom::actionWithDuration(float duration, const engine::Point& start,
                                                       const engine::Point& end) {
    return create(duration, start, end);
}

bool RelativeMoveFrom::init(float duration, const engine::Point& start, const engine::Point& end) {
    initWithDuration(duration);
    m_start = start;
    m_end = end;
    return true;
}

void RelativeMoveFrom::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Progress starts over here, so the action can be run again.
    m_previousT = 0;
}

void RelativeMoveFrom::update(float t) {
    if (m_target) {
        float distance = std::max(m_end.getDistance(m_start), kTinyLength);
        engine::Point current = m_target->getPosition();
        engine::Point fromStart = current - m_start;
        // On the start point there is no direction yet: count the node as one unit along start -> end.
        if (fromStart.getLength() < kOnStart) fromStart = (m_end - m_start) / distance;
        float r = std::max(fromStart.getLength(), kTinyLength);
        // Scales the ray to the length still missing. With start (0,0), end (100,0) and the node
        // at (0,50), this is (0,50); a step from t 0 to 0.5 adds half and gives (0,75).
        engine::Point missing = fromStart * ((distance - r) / r);
        m_target->setPosition(current + relativeStep(missing, m_previousT, t));
    }
    m_previousT = t;
}

RelativeMoveFrom* RelativeMoveFrom::copy() const {
    return create(m_duration, m_start, m_end);
}
