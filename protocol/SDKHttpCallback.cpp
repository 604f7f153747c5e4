#include "protocol/SDKHttpCallback.h"

#include "engine/script/ScriptEngine.h"
#include "protocol/LoginMessages.h"
#include "protocol/LoginStore.h"

namespace {

// Retained by hand, not by a static Ref: a listener still set when the process ends is never released after the
// engine has gone.
engine::Object* s_target = nullptr;
engine::SEL_CallFuncO s_selector = nullptr;

}  // namespace

SDKHttpCallback::~SDKHttpCallback() {
    if (m_handler > 0)
        if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
            script->removeScriptHandler(m_handler);
}

void SDKHttpCallback::setupTarget(engine::Object* target, engine::SEL_CallFuncO selector) {
    if (!selector) target = nullptr;
    if (target) target->retain();
    if (s_target) s_target->release();
    s_target = target;
    s_selector = target ? selector : nullptr;
}

bool SDKHttpCallback::hasTarget() {
    return s_target && s_selector;
}

void SDKHttpCallback::callBackFun(engine::Object* response) {
    auto* answer = dynamic_cast<BindingResponse*>(response);
    if (answer && answer->resCode == "OK") {
        LoginStore::storeBoundRole(answer->role);
        LoginStore::storeFriends(answer->friendsList);
        if (m_handler > 0) {
            if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
                script->executeBooleanEvent(m_handler, true);
            return;
        }
    }
    if (!hasTarget()) return;
    // Cleared before the call, so the listener may set up the next one; the target lives through its own call.
    engine::Ref<engine::Object> target(s_target);
    const engine::SEL_CallFuncO selector = s_selector;
    setupTarget(nullptr, nullptr);
    (target.get()->*selector)(response);
}
