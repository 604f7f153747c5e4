/*
 * Stores what a tap should run, runs it on activation, and tells whether a point hits the item. A
 * script handler id is given back to the script engine when it is replaced, unregistered or the
 * item is destroyed. The target is a plain pointer and is called without any check that it still
 * exists.
 */
#include "engine/scene/MenuItem.h"

#include "engine/script/ScriptEngine.h"

namespace engine {

MenuItem* MenuItem::create() {
    return createAutoreleased<MenuItem>();
}

MenuItem* MenuItem::create(Object* target, SEL_MenuHandler selector) {
    return createAutoreleased<MenuItem>(target, selector);
}

MenuItem::~MenuItem() {
    unregisterScriptTapHandler();
}

bool MenuItem::init(Object* target, SEL_MenuHandler selector) {
    // Menu alignment places items by their centre and relies on this anchor.
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Object* target, SEL_MenuHandler selector) {
    m_target = target;
    m_selector = selector;
}

void MenuItem::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    m_scriptTapHandler = handler;
}

void MenuItem::unregisterScriptTapHandler() {
    if (m_scriptTapHandler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptHandler(m_scriptTapHandler);
    m_scriptTapHandler = 0;
}

void MenuItem::activate() {
    if (!m_enabled) return;
    Ref<MenuItem> keep(this);  // a handler may remove the item (or its whole screen)
    if (m_target && m_selector) (m_target->*m_selector)(this);
    if (m_callback) {
        auto callback = m_callback;  // the callback may replace itself
        callback(this);
    }
    // Read only now, so a selector or callback that unregisters the script handler stops it from
    // running for this tap.
    if (m_scriptTapHandler != 0) {
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->executeMenuItemEvent(this, m_scriptTapHandler);
    }
}

Rect MenuItem::rect() const {
    // With a centre anchor, position (100, 50) and size 40 by 20 give an origin of (80, 40).
    return Rect(m_position.x - m_contentSize.width * m_anchorPoint.x,
                m_position.y - m_contentSize.height * m_anchorPoint.y, m_contentSize.width, m_contentSize.height);
}

bool MenuItem::containsWorldPoint(const Point& worldPoint) const {
    Point local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

}  // namespace engine
