#pragma once
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

// A full-window node that can take touches and keys. While running and touch-enabled it is registered with the
// touch dispatcher: one touch at a time (targeted) or all at once (standard), at its touch priority. Subclasses
// override the touch functions, or a script handler gets the touches.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    virtual void registerWithTouchDispatcher();
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // The script gets ("began"|"moved"|"ended"|"cancelled", x, y) and claims a touch by returning true.
    void registerScriptTouchHandler(int handler, bool multiTouches = false, int priority = 0,
                                    bool swallowsTouches = false);
    void unregisterScriptTouchHandler();
    int getScriptTouchHandler() const { return m_scriptTouchHandler; }
    // The script gets "backClicked" or "menuClicked".
    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    int getScriptKeypadHandler() const { return m_scriptKeypadHandler; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    void reRegister();
    int scriptTouch(TouchPhase phase, Touch* touch);

    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_swallowsTouches = true;
    bool m_registered = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    int m_scriptTouchHandler = 0;
    int m_scriptKeypadHandler = 0;
};

}  // namespace engine
