/*
 * Changes a node's position, rotation, scale, opacity or colour gradually over a duration.
 * startWithTarget records the node's present value, and update(t) computes the new value from that
 * record and t instead of adding to the last one. Skipped frames therefore leave no error behind,
 * and of two actions on the same property the later update wins. By variants hold a change; To
 * variants hold a goal and work out the change at start, which is why their copies are built from
 * the goal.
 */
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Point bezierAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float t) {
    float u = 1 - t;
    float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return Point(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// Rounds and clamps before the cast, since converting an out-of-range float to uint8_t is
// undefined: 280.6 becomes 255 and -3 becomes 0. Eases that overshoot can produce such values.
uint8_t clampByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
}  // namespace

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Point& delta) {
    initWithDuration(duration);
    m_delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// From x = 10 with a delta of 100, t = 0.25 gives 35, whatever the frames before did.
void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::copy() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Point& position) {
    // The delta depends on where the node is at start, so it begins as zero and startWithTarget
    // fills it in.
    MoveBy::init(duration, Point());
    m_end = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    // Must come first, as it fills m_start.
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    if (!m_target) return;
    // Start plus delta can miss the goal by a rounding error, so the end position is set directly.
    m_target->setPosition(t == 1 ? m_end : m_start + m_delta * t);
}

MoveTo* MoveTo::copy() const {
    return create(m_duration, m_end);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    initWithDuration(duration);
    m_delta = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::copy() const {
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    initWithDuration(duration);
    m_end = angle;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns, so a node at 725 degrees starts from 5 and does not unwind them.
    m_start = std::fmod(target->getRotation(), 360.0f);
    m_delta = m_end - m_start;
    // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so the
    // node ends at 370, the same heading as 10.
    if (m_delta > 180) m_delta -= 360;
    if (m_delta < -180) m_delta += 360;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateTo* RotateTo::copy() const {
    return create(m_duration, m_end);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    m_endX = scaleX;
    m_endY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

ScaleTo* ScaleTo::copy() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

// Replaces the deltas the base worked out, because m_endX and m_endY hold factors here: scale 2
// with factor 3 needs 2 * 3 - 2 = 4, not 3 - 2 = 1.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // the factors multiply the start scale
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

ScaleBy* ScaleBy::copy() const {
    return create(m_duration, m_endX, m_endY);
}

// The inverse factor undoes the scaling, 4 becoming 0.25. A factor of 0 has no inverse and stays 0
// to avoid the division.
ScaleBy* ScaleBy::reverse() const {
    return create(m_duration, m_endX != 0 ? 1 / m_endX : 0, m_endY != 0 ? 1 / m_endY : 0);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    // Fading from 200 to 50, t = 0.5 gives 200 - 75 = 125.
    if (m_target) m_target->setOpacity(clampByte(m_from + (m_to - m_from) * t));
}

FadeTo* FadeTo::copy() const {
    return create(m_duration, m_to);
}

// Goes to full opacity from whatever the node has at start, not from 0, so a node that is already
// opaque shows no change.
FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}

FadeIn* FadeIn::copy() const {
    return create(m_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}

FadeOut* FadeOut::copy() const {
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, red, green, blue);
}

bool TintTo::init(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    initWithDuration(duration);
    m_to = Color3B(red, green, blue);
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B(clampByte(m_from.r + (m_to.r - m_from.r) * t),
                               clampByte(m_from.g + (m_to.g - m_from.g) * t),
                               clampByte(m_from.b + (m_to.b - m_from.b) * t)));
}

TintTo* TintTo::copy() const {
    return create(m_duration, m_to.r, m_to.g, m_to.b);
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    initWithDuration(duration);
    m_deltaR = deltaRed, m_deltaG = deltaGreen, m_deltaB = deltaBlue;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

// Clamping can lose part of the change: red 200 plus 100 ends at 255, and the reverse then leads
// to 155 rather than back to 200.
void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B(clampByte(m_from.r + m_deltaR * t), clampByte(m_from.g + m_deltaG * t),
                               clampByte(m_from.b + m_deltaB * t)));
}

TintBy* TintBy::copy() const {
    return create(m_duration, m_deltaR, m_deltaG, m_deltaB);
}

// Unary minus promotes int16_t to int, hence the casts.
TintBy* TintBy::reverse() const {
    return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Point& delta, float height, unsigned jumps) {
    initWithDuration(duration);
    m_delta = delta;
    m_height = height;
    // Zero jumps would flatten the arc, so at least one is made.
    m_jumps = std::max(jumps, 1u);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// phase runs from 0 to 1 within a jump, and 4 * phase * (1 - phase) peaks at 1 halfway. With 2
// jumps and a height of 40, t = 0.25 gives phase 0.5 and the full 40, while t = 0.5 gives phase 0,
// a landing.
void JumpBy::update(float t) {
    if (!m_target) return;
    float phase = std::fmod(t * m_jumps, 1.0f);
    float arc = (t == 1) ? 0 : m_height * 4 * phase * (1 - phase);
    m_target->setPosition(Point(m_start.x + m_delta.x * t, m_start.y + m_delta.y * t + arc));
}

JumpBy* JumpBy::copy() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

// The arc is symmetric in time, so negating the delta is enough and the height keeps its sign.
JumpBy* JumpBy::reverse() const {
    return create(m_duration, -m_delta, m_height, m_jumps);
}

// init takes a delta, which is not known before the start, so the goal is stored separately.
JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned jumps) {
    JumpTo* action = createAutoreleased<JumpTo>(duration, Point(), height, jumps);
    action->m_end = position;
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

void JumpTo::update(float t) {
    if (t == 1 && m_target) {
        m_target->setPosition(m_end);
        return;
    }
    JumpBy::update(t);
}

JumpTo* JumpTo::copy() const {
    return create(m_duration, m_end, m_height, m_jumps);
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    initWithDuration(duration);
    m_config = config;
    return true;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

// The control points and the end are offsets from m_start, so the curve is evaluated from the
// origin and then shifted.
void BezierBy::update(float t) {
    if (!m_target) return;
    m_target->setPosition(m_start +
                          bezierAt(Point(), m_config.controlPoint1, m_config.controlPoint2, m_config.endPosition, t));
}

BezierBy* BezierBy::copy() const {
    return create(m_duration, m_config);
}

// Traces the same curve from its end: the control points swap and become relative to that end.
// Controls (0, 10) and (20, 10) with end (30, 0) turn into (-10, 10) and (-30, 10) with end (-30,
// 0).
BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    r.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    r.endPosition = -m_config.endPosition;
    return create(m_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    BezierTo* action = createAutoreleased<BezierTo>(duration, config);
    // startWithTarget overwrites m_config with offsets, so the absolute points are kept apart for
    // the next start and for copy.
    action->m_absolute = config;
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    m_config.controlPoint1 = m_absolute.controlPoint1 - m_start;
    m_config.controlPoint2 = m_absolute.controlPoint2 - m_start;
    m_config.endPosition = m_absolute.endPosition - m_start;
}

// As in MoveTo, the goal is set directly at the end so that rounding cannot shift it.
void BezierTo::update(float t) {
    if (t == 1 && m_target) {
        m_target->setPosition(m_absolute.endPosition);
        return;
    }
    BezierBy::update(t);
}

BezierTo* BezierTo::copy() const {
    return create(m_duration, m_absolute);
}

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::copy() const {
    return create(m_duration);
}

// A wait is the same in both directions, so a reversed Sequence keeps its pauses.
DelayTime* DelayTime::reverse() const {
    return create(m_duration);
}

}  // namespace engine
