/*
 * Moves a node to a fixed end point by closing a part of the remaining gap each frame, measured
 * from the node's current position.
 */
#include "toolkit/RelativeMoveTo.h"

#include "engine/scene/Node.h"
#include "toolkit/RelativeStep.h"

RelativeMoveTo* RelativeMoveTo::create(float duration, const engine::Point& end) {
    return engine::createAutoreleased<RelativeMoveTo>(duration, end);
}

RelativeMoveTo* RelativeMoveTo::actionWithDuration(float duration, const engine::Point& end) {
    return create(duration, end);
}

bool RelativeMoveTo::init(float duration, const engine::Point& end) {
    initWithDuration(duration);
    m_end = end;
    return true;
}

void RelativeMoveTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_previousT = 0;
}

void RelativeMoveTo::update(float t) {
    if (m_target) {
        engine::Point current = m_target->getPosition();
        // With 60 units missing and t going from 0.25 to 0.5, the step is 60 / 0.75 * 0.25 = 20.
        m_target->setPosition(current + relativeStep(m_end - current, m_previousT, t));
    }
    m_previousT = t;
}

RelativeMoveTo* RelativeMoveTo::copy() const {
    return create(m_duration, m_end);
}
