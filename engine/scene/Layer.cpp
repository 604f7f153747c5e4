/*
 * Connects a scene node to the touch and keypad dispatchers and passes their events on to script
 * handlers held as integer ids. While the layer is not running, changed settings are only stored,
 * and onEnter registers with whatever they hold then; while it is running, changes reach the
 * dispatchers at once. onExit takes the registrations back. A handler id of 0 means none, and an
 * event then ends here without reaching the script engine.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {
namespace {
// Takes the field by reference and zeroes it even when no engine is current, so a second release
// does nothing.
void releaseHandler(int& handler) {
    if (handler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptHandler(handler);
    handler = 0;
}
}  // namespace

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    // Position ignores the anchor, which still sits at the centre: 480, 320 for a window of 960 by
    // 640.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::shared()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Only the script handlers are given up here; dispatcher registrations end in onExit.
    releaseHandler(m_scriptTouchHandler);
    releaseHandler(m_scriptKeypadHandler);
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::shared()->getTouchDispatcher();
    // Swallowing applies only to one-by-one touches; in the other mode the flag is kept but not
    // passed on.
    if (m_touchMode == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        dispatcher->addStandardDelegate(this, m_touchPriority);
    }
}

void Layer::reRegister() {
    if (!m_running || !m_touchEnabled) return;
    TouchDispatcher* dispatcher = Director::shared()->getTouchDispatcher();
    // The mode field may already hold a new value, so the old registration could be of either kind
    // and both are removed. The casts choose the base class, since the layer is both kinds of
    // delegate.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    registerWithTouchDispatcher();
}

void Layer::onEnter() {
    if (m_touchEnabled) registerWithTouchDispatcher();
    m_registered = m_touchEnabled;
    if (m_keypadEnabled) Director::shared()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    TouchDispatcher* dispatcher = Director::shared()->getTouchDispatcher();
    if (m_registered) {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
        m_registered = false;
    }
    if (m_keypadEnabled) Director::shared()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // The dispatcher need not know yet; onEnter reads the flag.
    if (!m_running) return;
    TouchDispatcher* dispatcher = Director::shared()->getTouchDispatcher();
    if (enabled) {
        registerWithTouchDispatcher();
        m_registered = true;
    } else {
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
        m_registered = false;
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reRegister();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    reRegister();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    reRegister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    KeypadDispatcher* dispatcher = Director::shared()->getKeypadDispatcher();
    if (enabled) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void Layer::registerScriptTouchHandler(int handler, bool multiTouches, int priority, bool swallowsTouches) {
    releaseHandler(m_scriptTouchHandler);
    m_scriptTouchHandler = handler;
    // The fields are set directly rather than through their setters, so a running layer registers
    // again once and not up to three times. Touches still have to be enabled separately.
    m_touchMode = multiTouches ? TouchMode::AllAtOnce : TouchMode::OneByOne;
    m_touchPriority = priority;
    m_swallowsTouches = swallowsTouches;
    reRegister();
}

// The layer stays registered with the dispatcher; later touches simply find no handler.
void Layer::unregisterScriptTouchHandler() {
    releaseHandler(m_scriptTouchHandler);
}

void Layer::registerScriptKeypadHandler(int handler) {
    releaseHandler(m_scriptKeypadHandler);
    m_scriptKeypadHandler = handler;
}

void Layer::unregisterScriptKeypadHandler() {
    releaseHandler(m_scriptKeypadHandler);
}

// Gives 0 without a handler or an engine, so touchBegan then returns false.
int Layer::scriptTouch(TouchPhase phase, Touch* touch) {
    if (m_scriptTouchHandler == 0) return 0;
    ScriptEngine* engine = ScriptEngineManager::current();
    return engine ? engine->executeLayerTouchEvent(this, m_scriptTouchHandler, phase, touch) : 0;
}

bool Layer::touchBegan(Touch* touch) {
    return scriptTouch(TouchPhase::Began, touch) != 0;
}
void Layer::touchMoved(Touch* touch) {
    scriptTouch(TouchPhase::Moved, touch);
}
void Layer::touchEnded(Touch* touch) {
    scriptTouch(TouchPhase::Ended, touch);
}
void Layer::touchCancelled(Touch* touch) {
    scriptTouch(TouchPhase::Cancelled, touch);
}

void Layer::touchesBegan(const std::vector<Touch*>& touches) {
    // The handler is called once per touch and its results are dropped, as this callback returns
    // nothing.
    for (Touch* touch : touches) scriptTouch(TouchPhase::Began, touch);
}
void Layer::touchesMoved(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) scriptTouch(TouchPhase::Moved, touch);
}
void Layer::touchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) scriptTouch(TouchPhase::Ended, touch);
}
void Layer::touchesCancelled(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) scriptTouch(TouchPhase::Cancelled, touch);
}

void Layer::keyBackClicked() {
    if (m_scriptKeypadHandler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->executeLayerKeypadEvent(this, m_scriptKeypadHandler, KeypadEvent::Back);
}

void Layer::keyMenuClicked() {
    if (m_scriptKeypadHandler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->executeLayerKeypadEvent(this, m_scriptKeypadHandler, KeypadEvent::Menu);
}

}  // namespace engine
