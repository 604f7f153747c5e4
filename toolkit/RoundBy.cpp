/*
 * Rotates a node's position about a centre, one small turn per frame. Only the change in t since
 * the last update is applied, so other actions may alter the distance from the centre meanwhile.
 */
#include "toolkit/RoundBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
}

RoundBy* RoundBy::create(float duration, const engine::Point& centre, float angle) {
    return engine::createAutoreleased<RoundBy>(duration, centre, angle);
}

RoundBy* RoundBy::actionWithDuration(float duration, const engine::Point& centre, float angle) {
    return create(duration, centre, angle);
}

bool RoundBy::init(float duration, const engine::Point& centre, float angle) {
    initWithDuration(duration);
    m_centre = centre;
    m_angle = angle;
    return true;
}

void RoundBy::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_previousT = 0;
}

void RoundBy::update(float t) {
    if (m_target) {
        // For an angle of 90, going from t 0.25 to 0.5 turns the node by 22.5 degrees.
        float radians = m_angle * kRadiansPerDegree * (t - m_previousT);
        float c = std::cos(radians), s = std::sin(radians);
        // Taken from the current position, so the turn keeps whatever radius the node has now.
        engine::Point v = m_target->getPosition() - m_centre;
        m_target->setPosition(m_centre + engine::Point(v.x * c - v.y * s, v.x * s + v.y * c));
    }
    m_previousT = t;
}

RoundBy* RoundBy::copy() const {
    return create(m_duration, m_centre, m_angle);
}
