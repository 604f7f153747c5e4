#pragma once
#include "engine/action/InstantActions.h"
#include "engine/base/Object.h"
#include "engine/scene/MenuItem.h"

class MessageDlg;

// The callback holder of one closing dialog button: calls the button's script handler and/or native target, then
// closes the dialog. The dialog owns its holders, so the holder does not count the dialog; it does count its
// target.
class Dismisser : public engine::Object {
public:
    // A script handler and no target. The holder owns the handler id and gives it back when destroyed.
    static Dismisser* create(int handler, MessageDlg* dialog, engine::SEL_CallFunc dialogSelector);
    // A native target (may be null) and no script handler.
    Dismisser(engine::Object* target, engine::SEL_MenuHandler targetSelector, MessageDlg* dialog,
              engine::SEL_CallFunc dialogSelector);
    ~Dismisser() override;
    Dismisser(const Dismisser&) = delete;
    Dismisser& operator=(const Dismisser&) = delete;

    // The tap of a closing button: the script handler as a menu item's tap, the target's selector with sender,
    // then the dialog's selector.
    void call(engine::Object* sender);

    int getScriptHandler() const { return m_handler; }
    engine::Object* getTarget() const { return m_target; }

private:
    Dismisser(int handler, MessageDlg* dialog, engine::SEL_CallFunc dialogSelector);

    int m_handler = 0;
    engine::Object* m_target = nullptr;
    engine::SEL_MenuHandler m_targetSelector = nullptr;
    MessageDlg* m_dialog = nullptr;
    engine::SEL_CallFunc m_dialogSelector = nullptr;
};
