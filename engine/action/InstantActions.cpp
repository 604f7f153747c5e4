/*
 * Carries out one-off effects on a node: visibility, position, removal, or a call into other code.
 * The work sits in update, which ignores its argument and acts whenever it is called, so whatever
 * runs the action has to call it once per run. Effects on the node are skipped when m_target is
 * null, while a CallFunc still makes its call and passes the null on.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"
#include "engine/script/ScriptEngine.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Point& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Point& position) {
    m_position = position;
    return true;
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create() {
    return createAutoreleased<RemoveSelf>();
}

void RemoveSelf::update(float) {
    // Anything else that needs the node belongs before this call, which may drop the last
    // reference to it.
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

// The overloads fill one kind of callback and leave the others null, which is how update tells
// them apart. With a null target the selector is not called.
CallFunc* CallFunc::create(Object* target, SEL_CallFunc selector) {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->setTarget(target, nullptr);
    action->m_callFunc = selector;
    return action;
}

CallFunc* CallFunc::create(Object* target, SEL_CallFuncN selector) {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->setTarget(target, nullptr);
    action->m_callFuncN = selector;
    return action;
}

CallFunc* CallFunc::create(Object* target, SEL_CallFuncO selector, Object* object) {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->setTarget(target, object);
    action->m_callFuncO = selector;
    return action;
}

// The action takes over the handler and hands it back to the script engine when it is destroyed.
CallFunc* CallFunc::create(int scriptHandler) {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->m_scriptHandler = scriptHandler;
    action->m_ownsHandler = true;
    return action;
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->m_function = std::move(function);
    return action;
}

CallFunc::~CallFunc() {
    if (m_selectorTarget) m_selectorTarget->release();
    if (m_object) m_object->release();
    // copies share the handler; only the action the script created gives it back
    if (m_ownsHandler && m_scriptHandler) {
        if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptHandler(m_scriptHandler);
    }
}

// Earlier pointers are not released here, so this is for a fresh action; null is accepted for
// both.
void CallFunc::setTarget(Object* target, Object* object) {
    if (target) target->retain();
    if (object) object->retain();
    m_selectorTarget = target;
    m_object = object;
}

void CallFunc::update(float) {
    // Read once, so the callbacks get the same node even if one of them changes m_target.
    Node* node = m_target;
    if (m_selectorTarget) {
        if (m_callFunc) (m_selectorTarget->*m_callFunc)();
        if (m_callFuncN) (m_selectorTarget->*m_callFuncN)(node);
        if (m_callFuncO) (m_selectorTarget->*m_callFuncO)(m_object);
    }
    if (m_function) m_function(node);
    if (m_scriptHandler) {
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->executeCallFuncActionEvent(this, m_scriptHandler, node);
    }
}

// m_ownsHandler stays false in the copy, or the handler would be removed once for the original and
// again for the copy. The std::function is copied along with its captured state.
CallFunc* CallFunc::copy() const {
    CallFunc* action = createAutoreleased<CallFunc>();
    action->setTarget(m_selectorTarget, m_object);
    action->m_callFunc = m_callFunc;
    action->m_callFuncN = m_callFuncN;
    action->m_callFuncO = m_callFuncO;
    action->m_scriptHandler = m_scriptHandler;
    action->m_function = m_function;
    return action;
}

}  // namespace engine
