#include "screens/Dismisser.h"

#include "engine/script/ScriptEngine.h"
#include "screens/MessageDlg.h"
#include "screens/ScriptTap.h"

Dismisser* Dismisser::create(int handler, MessageDlg* dialog, engine::SEL_CallFunc dialogSelector) {
    auto* holder = new Dismisser(handler, dialog, dialogSelector);
    holder->autorelease();
    return holder;
}

Dismisser::Dismisser(int handler, MessageDlg* dialog, engine::SEL_CallFunc dialogSelector)
    : m_handler(handler), m_dialog(dialog), m_dialogSelector(dialogSelector) {}

Dismisser::Dismisser(engine::Object* target, engine::SEL_MenuHandler targetSelector, MessageDlg* dialog,
                     engine::SEL_CallFunc dialogSelector)
    : m_target(target), m_targetSelector(targetSelector), m_dialog(dialog), m_dialogSelector(dialogSelector) {
    if (m_target) m_target->retain();
}

Dismisser::~Dismisser() {
    if (m_target) m_target->release();
    if (m_handler != 0) {
        if (engine::ScriptEngine* script = engine::ScriptEngineManager::current()) script->removeScriptHandler(m_handler);
    }
}

void Dismisser::call(engine::Object* sender) {
    // Any callback may close the dialog, and the dialog owns this holder: both stay until the call is over.
    engine::Ref<Dismisser> keepSelf(this);
    engine::Ref<MessageDlg> keepDialog(m_dialog);
    // the holder keeps the handler for its own lifetime
    callScriptAsTap(m_handler);
    if (m_target && m_targetSelector) (m_target->*m_targetSelector)(sender);
    if (m_dialog && m_dialogSelector) (m_dialog->*m_dialogSelector)();
}
