/*
 * Copies the followed node's position to the target each step, unconverted, so both need parents
 * with matching coordinates.
 */
#include "toolkit/SimpleFollow.h"

#include "engine/scene/Node.h"

SimpleFollow* SimpleFollow::create(engine::Node* followed) {
    return engine::createAutoreleased<SimpleFollow>(followed);
}

SimpleFollow::~SimpleFollow() {
    if (m_followed) m_followed->release();
}

bool SimpleFollow::init(engine::Node* followed) {
    m_followed = followed;
    if (m_followed) m_followed->retain();
    return true;
}

void SimpleFollow::step(float) {
    if (m_target && m_followed) m_target->setPosition(m_followed->getPosition());
}

// The retained node can still be asked after it leaves the stage; a copy, following nothing, is
// done at once.
bool SimpleFollow::isDone() const {
    return !m_followed || !m_followed->isRunning();
}

SimpleFollow* SimpleFollow::copy() const {
    SimpleFollow* action = create(nullptr);
    action->setTag(m_tag);
    return action;
}
