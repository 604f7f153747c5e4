/*
 * Combines actions into one timed action: in a row, side by side, or one action repeated. init
 * retains the children and derives the container's duration from theirs; update(t) turns the
 * fraction back into elapsed seconds and gives a running child its own fraction. A child that
 * reaches its end gets update(1) and then stop(), however far the frame jumped. startWithTarget
 * must come first, since it resets the progress that update advances.
 */
#include "engine/action/CompositeActions.h"

#include <algorithm>

#include "engine/base/Array.h"

namespace engine {
namespace {
// A null array gives an empty list and objects of other types are dropped, so an array with no
// usable action ends up refused by init. The pointers are borrowed until retainAll.
std::vector<FiniteTimeAction*> fromArray(Array* array) {
    std::vector<FiniteTimeAction*> actions;
    if (!array) return actions;
    for (Object* object : *array) {
        if (auto* action = dynamic_cast<FiniteTimeAction*>(object)) actions.push_back(action);
    }
    return actions;
}

std::vector<FiniteTimeAction*> copies(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> result;
    for (FiniteTimeAction* action : actions) result.push_back(static_cast<FiniteTimeAction*>(action->copy()));
    return result;
}

// The check comes before the first retain, so a refused list leaves the reference counts as they
// were. Old contents of into are overwritten without a release, so it must be empty on entry.
bool retainAll(std::vector<FiniteTimeAction*>& into, const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) return false;
    for (FiniteTimeAction* action : actions) action->retain();
    into = actions;
    return true;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) action->release();
    actions.clear();
}

// Elapsed seconds for t, exact at the end so the last action always completes.
double elapsedFor(float t, float duration) {
    return t >= 1 ? duration : static_cast<double>(t) * duration;
}
}  // namespace

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithArray(Array* actions) {
    return createWithVector(fromArray(actions));
}

Sequence::~Sequence() {
    releaseAll(m_actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!retainAll(m_actions, actions)) return false;
    float total = 0;
    for (FiniteTimeAction* action : m_actions) total += action->getDuration();
    return initWithDuration(total);
}

// The first child is started in update, not here. Each child starts when its turn comes, so one
// that reads the node's state on start sees what the child before it left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Children before m_current were already stopped by update.
    if (m_current < m_actions.size() && m_currentStarted) m_actions[m_current]->stop();
    ActionInterval::stop();
}

// With children of 1, 0 and 2 seconds, t = 0.5 gives now = 1.5: the first two are completed in
// this call, then the third, which begins at 1, gets (1.5 - 1) / 2 = 0.25. No further child starts
// once m_target is null.
void Sequence::update(float t) {
    double now = elapsedFor(t, m_duration);
    double start = 0;
    for (size_t i = 0; i < m_current; ++i) start += m_actions[i]->getDuration();
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* action = m_actions[m_current];
        double duration = action->getDuration();
        if (now + kActionTimeEpsilon < start) break;
        if (!m_currentStarted) {
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        // A child of zero length ends here too, so the division below is reached with a positive
        // duration.
        if (now + kActionTimeEpsilon >= start + duration) {
            action->update(1);
            action->stop();
            start += duration;
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        action->update(static_cast<float>((now - start) / duration));
        break;
    }
}

Sequence* Sequence::copy() const {
    return createWithVector(copies(m_actions));
}

// Both the order and the children are reversed: A, B becomes reversed B, reversed A. One child
// without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        auto* action = static_cast<FiniteTimeAction*>((*it)->reverse());
        if (!action) return nullptr;
        reversed.push_back(action);
    }
    return createWithVector(reversed);
}

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithArray(Array* actions) {
    return createWithVector(fromArray(actions));
}

Spawn::~Spawn() {
    releaseAll(m_actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!retainAll(m_actions, actions)) return false;
    float longest = 0;
    for (FiniteTimeAction* action : m_actions) longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) m_actions[i]->stop();
    }
    ActionInterval::stop();
}

// With children of 1 and 2 seconds, t = 0.75 gives now = 1.5: the first gets update(1) and stop(),
// the second 1.5 / 2 = 0.75. The flag keeps a finished child from being updated or stopped again
// while longer ones go on.
void Spawn::update(float t) {
    double now = elapsedFor(t, m_duration);
    for (size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        double duration = m_actions[i]->getDuration();
        if (now + kActionTimeEpsilon >= duration) {
            m_actions[i]->update(1);
            m_actions[i]->stop();
            m_finished[i] = true;
        } else {
            m_actions[i]->update(static_cast<float>(now / duration));
        }
    }
}

Spawn* Spawn::copy() const {
    return createWithVector(copies(m_actions));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : m_actions) {
        auto* r = static_cast<FiniteTimeAction*>(action->reverse());
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithVector(reversed);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) return false;
    action->retain();
    m_inner = action;
    m_times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_round = 0;
    m_inner->startWithTarget(target);
    m_innerRunning = true;
}

void Repeat::stop() {
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

// With a 0.5 second action and 3 times, t = 0.5 gives now = 0.75: round 0 is completed, then round
// 1, which begins at 0.5, gets 0.25 / 0.5 = 0.5. An inner action of zero length runs its remaining
// rounds in one call.
void Repeat::update(float t) {
    double now = elapsedFor(t, m_duration);
    double duration = m_inner->getDuration();
    while (m_round < m_times && m_target) {
        double roundStart = m_round * duration;
        if (now + kActionTimeEpsilon >= roundStart + duration) {
            m_inner->update(1);
            m_inner->stop();
            m_innerRunning = false;
            // The restart lets a relative action go on from where the last round ended. After the
            // final round m_innerRunning stays false, so stop does not stop the inner action
            // twice.
            if (++m_round < m_times) {
                m_inner->startWithTarget(m_target);
                m_innerRunning = true;
            }
            continue;
        }
        m_inner->update(static_cast<float>((now - roundStart) / duration));
        break;
    }
}

Repeat* Repeat::copy() const {
    return create(static_cast<FiniteTimeAction*>(m_inner->copy()), m_times);
}

Repeat* Repeat::reverse() const {
    auto* inner = static_cast<FiniteTimeAction*>(m_inner->reverse());
    return inner ? create(inner, m_times) : nullptr;
}

}  // namespace engine
