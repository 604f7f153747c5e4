/*
 * Steps a node's z-order by linear interpolation: startWithTarget fixes the start and the
 * difference, and update turns each progress value into an order for the parent.
 */
#include "toolkit/ZOrderTo.h"

#include "engine/scene/Node.h"

ZOrderTo* ZOrderTo::create(float duration, int zOrder) {
    return engine::createAutoreleased<ZOrderTo>(duration, zOrder);
}

ZOrderTo* ZOrderTo::actionWithDuration(float duration, int zOrder) {
    return create(duration, zOrder);
}

bool ZOrderTo::init(float duration, int zOrder) {
    initWithDuration(duration);
    m_end = zOrder;
    return true;
}

void ZOrderTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getZOrder();
    m_difference = m_end - m_start;
}

void ZOrderTo::update(float t) {
    // Without a parent there is nothing to reorder, so that step is skipped.
    if (!m_target || !m_target->getParent()) return;
    // From 2 to 5, t = 0.5 gives 3.5, hence 3; the 5 comes only at t = 1.
    m_target->getParent()->reorderChild(m_target, static_cast<int>(m_start + t * m_difference));
}

ZOrderTo* ZOrderTo::copy() const {
    return create(m_duration, m_end);
}
