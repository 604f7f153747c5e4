/*
 * Remaps the time fraction handed to a wrapped action, so that its motion speeds up, slows down,
 * overshoots or bounces over the same duration. Start and stop are passed on to the inner action;
 * update passes on ease(t) within the run and an exact 0 or 1 at its ends. Two macros produce
 * create, copy and reverse for the concrete classes, and the curves follow them.
 */
#include "engine/action/Eases.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas joined where they touch 1, at t = 1/2.75, 2/2.75 and 2.5/2.75; between the
// touches the value dips to 0.75, 0.9375 and 0.984375. At t = 0.5 the second one gives 0.015625 +
// 0.75 = 0.765625.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

constexpr float kBackOvershoot = 1.70158f;
}  // namespace

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    m_inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (t <= 0) {
        m_inner->update(0);
    } else if (t >= 1) {
        m_inner->update(1);
    } else {
        m_inner->update(ease(t));
    }
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    m_rate = rate;
    return ActionEase::init(action);
}

// Playing backwards takes the inner action reversed and the curve mirrored to 1 - f(1 - t), which
// is why EaseBackIn names EaseBackOut as its REVERSE. An inner action without a reverse gives
// null.
#define TOVA_DEFINE_EASE(NAME, REVERSE)                                                \
    NAME* NAME::create(ActionInterval* action) {                                       \
        return createAutoreleased<NAME>(action);                                       \
    }                                                                                  \
    NAME* NAME::copy() const {                                                         \
        return create(static_cast<ActionInterval*>(m_inner->copy()));                  \
    }                                                                                  \
    ActionInterval* NAME::reverse() const {                                            \
        auto* inner = static_cast<ActionInterval*>(m_inner->reverse());                \
        return inner ? static_cast<ActionInterval*>(REVERSE::create(inner)) : nullptr; \
    }

// The reverse inverts the rate: EaseIn with rate 2, t squared, turns into EaseIn with rate 0.5,
// the square root of t.
#define TOVA_DEFINE_RATE_EASE(NAME, REVERSE)                                                       \
    NAME* NAME::create(ActionInterval* action, float rate) {                                       \
        return createAutoreleased<NAME>(action, rate);                                             \
    }                                                                                              \
    NAME* NAME::copy() const {                                                                     \
        return create(static_cast<ActionInterval*>(m_inner->copy()), m_rate);                      \
    }                                                                                              \
    ActionInterval* NAME::reverse() const {                                                        \
        auto* inner = static_cast<ActionInterval*>(m_inner->reverse());                            \
        return inner ? static_cast<ActionInterval*>(REVERSE::create(inner, 1 / m_rate)) : nullptr; \
    }

TOVA_DEFINE_RATE_EASE(EaseIn, EaseIn)
TOVA_DEFINE_RATE_EASE(EaseOut, EaseOut)
TOVA_DEFINE_RATE_EASE(EaseInOut, EaseInOut)
TOVA_DEFINE_EASE(EaseBackIn, EaseBackOut)
TOVA_DEFINE_EASE(EaseBackOut, EaseBackIn)
TOVA_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
TOVA_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
TOVA_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
TOVA_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)
TOVA_DEFINE_EASE(EaseSineIn, EaseSineOut)
TOVA_DEFINE_EASE(EaseSineOut, EaseSineIn)
TOVA_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
TOVA_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
TOVA_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
TOVA_DEFINE_EASE(EaseElasticOut, EaseElasticOut)

float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1 / m_rate);
}
// The two halves run at half height and meet at 0.5: with rate 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    return t < 1 ? 0.5f * std::pow(t, m_rate) : 1 - 0.5f * std::pow(2 - t, m_rate);
}

// Dips to about -0.1 near t = 0.42 before it rises, so the inner action gets fractions below 0.
float EaseBackIn::ease(float t) const {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float EaseBackInOut::ease(float t) const {
    // The larger factor makes up for the halved height, so the dip stays near 0.1.
    const float overshoot = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((overshoot + 1) * t - overshoot) / 2;
    t -= 2;
    return t * t * ((overshoot + 1) * t + overshoot) / 2 + 1;
}

float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}
float EaseBounceIn::ease(float t) const {
    return 1 - bounceOut(1 - t);
}
float EaseBounceInOut::ease(float t) const {
    return t < 0.5f ? (1 - bounceOut(1 - t * 2)) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

float EaseSineIn::ease(float t) const {
    return 1 - std::cos(t * kPi / 2);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2);
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1);
}

float EaseExponentialIn::ease(float t) const {
    return std::pow(2.0f, 10 * (t - 1)) - 0.001f;
}
float EaseExponentialOut::ease(float t) const {
    return 1 - std::pow(2.0f, -10 * t);
}

// The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0. It then swings
// around 1, passing 1.35 at t = 0.15, while the power of two damps the swing.
float EaseElasticOut::ease(float t) const {
    const float period = 0.3f;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * kPi * 2 / period) + 1;
}

}  // namespace engine
