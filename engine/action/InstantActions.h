#pragma once
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* copy() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* copy() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* copy() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    bool init(const Point& position);
    void update(float t) override;
    Place* copy() const override { return create(m_position); }

private:
    Point m_position;
};

// Removes its target from the parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    RemoveSelf* copy() const override { return create(); }
};

using SEL_CallFunc = void (Object::*)();
using SEL_CallFuncN = void (Object::*)(Node*);
using SEL_CallFuncO = void (Object::*)(Object*);
#define callfunc_selector(SEL) static_cast<engine::SEL_CallFunc>(&SEL)
#define callfuncN_selector(SEL) static_cast<engine::SEL_CallFuncN>(&SEL)
#define callfuncO_selector(SEL) static_cast<engine::SEL_CallFuncO>(&SEL)

// Calls a function when it runs: a member of a native target (with no argument, with the node running the
// action, or with a given object), a script handler, or a C++ function. The native target and the object are
// retained until the action is destroyed.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Object* target, SEL_CallFunc selector);
    static CallFunc* create(Object* target, SEL_CallFuncN selector);
    static CallFunc* create(Object* target, SEL_CallFuncO selector, Object* object);
    static CallFunc* create(int scriptHandler);
    static CallFunc* create(std::function<void(Node*)> function);
    CallFunc() = default;
    ~CallFunc() override;
    bool init() { return true; }
    void update(float t) override;
    CallFunc* copy() const override;
    int getScriptHandler() const { return m_scriptHandler; }

private:
    void setTarget(Object* target, Object* object);

    Object* m_selectorTarget = nullptr;
    Object* m_object = nullptr;
    SEL_CallFunc m_callFunc = nullptr;
    SEL_CallFuncN m_callFuncN = nullptr;
    SEL_CallFuncO m_callFuncO = nullptr;
    int m_scriptHandler = 0;
    bool m_ownsHandler = false;
    std::function<void(Node*)> m_function;
};

}  // namespace engine
