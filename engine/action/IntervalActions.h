/*
 * Declares actions that change one aspect of a node over a duration, and one that only waits. An
 * action takes its goal or its change through init, meets its node in startWithTarget and is then
 * moved along by update. No init takes a start value, so whatever depends on the node's state has
 * to wait for startWithTarget, and update relies on that call having come first. Several types
 * build on a sibling and share its protected fields, so a change to those fields reaches both.
 */
#pragma once
#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The return type is narrowed to the action's own class, as in the other actions here, so a
    // caller holding the concrete type needs no cast.
    MoveBy* copy() const override;
    MoveBy* reverse() const override;

protected:
    Point m_delta, m_start;
};

// Ends exactly at its destination, whatever rounding the path had.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* copy() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    // The absolute destination, held beside the inherited m_delta because a difference added to
    // the start can miss it by a rounding step.
    Point m_end;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* copy() const override;
    RotateBy* reverse() const override;

private:
    float m_delta = 0, m_start = 0;
};

// Turns the short way round to the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* copy() const override;

private:
    // The turn depends on the angle the target has at the start, so init can supply only m_end. In
    // degrees, going from 350 to 10 the short way is +20, not -340.
    float m_end = 0, m_start = 0, m_delta = 0;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* copy() const override;

protected:
    // The defaults describe a scale of 1 that does not change. Both axes have their own start, end
    // and delta, so x and y can run to different scales.
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1, m_deltaX = 0, m_deltaY = 0;
};

// Adds no init, update or field, so it runs on those of ScaleTo. What sets it apart while running
// therefore has to happen in startWithTarget, which makes the protected fields of ScaleTo part of
// its contract.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* copy() const override;
    ScaleBy* reverse() const override;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* copy() const override;

protected:
    // Subtracting these bytes gives an int, so a fade from 255 to 0 has a difference of -255.
    // Stored back in a uint8_t that difference would wrap to 1, so keep it in a signed, wider
    // type.
    uint8_t m_to = 255, m_from = 255;
};

// Takes no opacity and leaves startWithTarget and update to FadeTo, so a change to either of those
// also changes this fade and its counterpart FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* copy() const override;
    // Typed as the shared base FadeTo, since FadeIn and FadeOut do not derive from each other;
    // callers cannot count on getting a FadeIn back.
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* copy() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, uint8_t red, uint8_t green, uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* copy() const override;

private:
    // Color3B has no alpha, so a tint holds nothing about opacity. Both colours are white until
    // they are set.
    Color3B m_to, m_from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* copy() const override;
    TintBy* reverse() const override;

private:
    // Signed and wider than a colour channel, because a change can run from -255 to 255: uint8_t
    // has no sign and int8_t stops at -128.
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

// Jumps a number of times along a straight line, each jump an arc of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned jumps);
    bool init(float duration, const Point& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* copy() const override;
    JumpBy* reverse() const override;

protected:
    Point m_start, m_delta;
    float m_height = 0;
    unsigned m_jumps = 1;
};

// Declares no init of its own, so the one it inherits reads its Point as a delta, while create
// here takes a position. The two can be reconciled only once the start is known. Having no
// reverse, it returns null there, which callers must check for.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* copy() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Point m_end;
};

// A cubic path from the start through two control points to the end point (relative to the start).
// A quadratic path is given with both control points equal.
struct BezierConfig {
    // Unset points are (0, 0), which as relative points give a curve that never leaves its start.
    // BezierTo takes the same struct with absolute points, so a config made for one action means a
    // different path in the other.
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* copy() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig m_config;
    Point m_start;
};

// Control and end points are absolute.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* copy() const override;
    BezierTo* reverse() const override { return nullptr; }

private:
    // Kept apart from the inherited m_config, whose points are relative to the start. From a start
    // at (100, 100), the absolute point (300, 100) corresponds to the relative point (200, 0).
    BezierConfig m_absolute;
};

// Declares neither startWithTarget nor update and holds no field: its duration is all it
// contributes.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* copy() const override;
    DelayTime* reverse() const override;
};

}  // namespace engine
