/*
 * Implements the timing of actions. An interval adds up frame times and passes its progress to
 * update(), an instant does its work in one step, and the two wrappers retain an inner action and
 * forward calls to it. Starting resets the progress, so an action can run again after it has
 * finished.
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_originalTarget = m_target = target;
}

// m_originalTarget is kept, because ActionManager::removeAction finds an action's entry by it.
void Action::stop() {
    m_target = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    m_duration = std::max(duration, 0.0f);
    m_elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

bool ActionInterval::isDone() const {
    return m_elapsed + kActionTimeEpsilon >= m_duration;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float t = 1;
    // With duration 0.5 and elapsed 0.125, t is 0.25. A zero duration, or one reached within the
    // tolerance, leaves t at 1, in agreement with isDone(). The clamp holds t at 0 when a negative
    // dt takes the elapsed time below zero.
    if (m_duration > 0 && m_elapsed + kActionTimeEpsilon < m_duration)
        t = static_cast<float>(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    if (!m_inner->isDone()) return;
    // carry the overshoot into the next round so the period stays exact
    double overshoot = m_inner->getElapsed() - m_inner->getDuration();
    // The overshoot is taken before this restart, which sets the elapsed time to 0. With an inner
    // duration of 1.0 and 1.25 elapsed, the new round is stepped by 0.25 at once.
    m_inner->startWithTarget(m_target);
    if (overshoot > kActionTimeEpsilon && m_inner->getDuration() > 0) m_inner->step(static_cast<float>(overshoot));
}

RepeatForever* RepeatForever::copy() const {
    return create(static_cast<ActionInterval*>(m_inner->copy()));
}

RepeatForever* RepeatForever::reverse() const {
    auto* inner = static_cast<ActionInterval*>(m_inner->reverse());
    // An inner action without a reverse returns null, and so does this one.
    return inner ? create(inner) : nullptr;
}

Speed* Speed::create(ActionInterval* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

Speed::~Speed() {
    if (m_inner) m_inner->release();
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    action->retain();
    m_inner = action;
    m_speed = speed;
    return true;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void Speed::stop() {
    m_inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // Scales the time and not the duration, so setSpeed takes effect from the next step. A speed
    // of 2 doubles dt, and 0 holds the inner action where it is.
    m_inner->step(dt * m_speed);
}

bool Speed::isDone() const {
    return m_inner->isDone();
}

Speed* Speed::copy() const {
    return create(static_cast<ActionInterval*>(m_inner->copy()), m_speed);
}

}  // namespace engine
