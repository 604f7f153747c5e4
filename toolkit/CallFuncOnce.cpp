/*
 * Wraps a call action and lets its first update through, dropping later ones by a flag that
 * starting again does not reset.
 */
#include "toolkit/CallFuncOnce.h"

#include "engine/action/InstantActions.h"

CallFuncOnce* CallFuncOnce::create(engine::CallFunc* callFunc) {
    return engine::createAutoreleased<CallFuncOnce>(callFunc);
}

CallFuncOnce* CallFuncOnce::actionWithTarget(engine::CallFunc* callFunc) {
    return create(callFunc);
}

CallFuncOnce::~CallFuncOnce() {
    if (m_callFunc) m_callFunc->release();
}

bool CallFuncOnce::init(engine::CallFunc* callFunc) {
    if (!callFunc) return false;
    callFunc->retain();
    m_callFunc = callFunc;
    return true;
}

void CallFuncOnce::update(float t) {
    if (m_called) return;
    // Set before the call, so that a call which steps this action again does not repeat it.
    m_called = true;
    // the wrapped call sees the node this action runs on
    m_callFunc->startWithTarget(m_target);
    m_callFunc->update(t);
}

CallFuncOnce* CallFuncOnce::copy() const {
    return create(m_callFunc);
}
