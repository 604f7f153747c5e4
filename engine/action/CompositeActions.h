/*
 * Declares three containers that are interval actions themselves, so one can be nested in another.
 * Their init fails on an empty list, a null child or a repeat count of 0; a run then goes
 * startWithTarget, update, stop. A container holds a reference to its children until it is
 * destroyed.
 */
#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Array;

// Runs its actions one after another; instant actions in it run at their moment, exactly once.
class Sequence : public ActionInterval {
public:
    // The arguments need no closing null: a nullptr literal after the first does not compile, and
    // a null pointer variable makes init fail.
    template <class... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions*... rest) {
        return createWithList({first, rest...});
    }
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithArray(Array* actions);
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* copy() const override;
    Sequence* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    // Index of the child whose turn it is; it equals m_actions.size() once the last has finished.
    size_t m_current = 0;
    bool m_currentStarted = false;
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
        return createWithList({first, rest...});
    }
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithArray(Array* actions);
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* copy() const override;
    Spawn* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    // One flag per child, sized in startWithTarget, which must therefore run before update or
    // stop.
    std::vector<bool> m_finished;
};

// Runs its action a number of times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* copy() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 1;
    unsigned m_round = 0;
    // False after the last round, when update has already stopped the inner action.
    bool m_innerRunning = false;
};

}  // namespace engine
