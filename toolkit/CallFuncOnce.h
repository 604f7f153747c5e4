#pragma once
#include "engine/action/Action.h"

namespace engine {
class CallFunc;
}

// Runs a call-function action's call the first time it is stepped and never again, also when it sits in a
// repeated sequence that starts it over and over.
class CallFuncOnce : public engine::ActionInstant {
public:
    static CallFuncOnce* create(engine::CallFunc* callFunc);
    static CallFuncOnce* actionWithTarget(engine::CallFunc* callFunc);
    ~CallFuncOnce() override;
    bool init(engine::CallFunc* callFunc);
    void update(float t) override;
    // A copy wraps the same call and has not called yet.
    CallFuncOnce* copy() const override;

private:
    engine::CallFunc* m_callFunc = nullptr;
    bool m_called = false;
};
