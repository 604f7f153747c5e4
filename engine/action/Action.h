#pragma once
#include "engine/base/Object.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

// An action changes its target over time. The action manager steps it once a frame until it is done. Every
// action can be copied into a fresh, unstarted one (copy()), so one description can run on many nodes.
class Action : public Object {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // dt: seconds since the previous step
    virtual void step(float dt) {}
    // t: 0 to 1 through the action
    virtual void update(float t) {}
    virtual Action* copy() const = 0;
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

protected:
    float m_duration = 0;
};

// Runs over its duration: update(t) gets t from 0 to 1, exactly 1 on its last step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    double m_elapsed = 0;  // double so that many small steps add up to their exact sum
};

// Finishes on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;

protected:
    bool m_done = false;
};

// Repeats its inner action until stopped; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* copy() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    ActionInterval* m_inner = nullptr;
};

// Changes the speed of its inner action.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    bool init(ActionInterval* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Speed* copy() const override;
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }

private:
    ActionInterval* m_inner = nullptr;
    float m_speed = 1;
};

// The tolerance under which an elapsed time counts as having reached a duration (sums of frame deltas).
constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace engine
