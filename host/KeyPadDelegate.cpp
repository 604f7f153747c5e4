/*
 * Turns the back key into a question and its confirmation into the end of the game. The delegate
 * is registered with the director's key dispatcher, each back press builds a dialog on the running
 * scene, and the dialog's confirm button calls back into the same delegate.
 */
#include "host/KeyPadDelegate.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/ScreenPictures.h"
#include "toolkit/LayoutUtil.h"

KeyPadDelegate* KeyPadDelegate::install() {
    auto* delegate = new KeyPadDelegate();
    engine::Director::shared()->getKeypadDispatcher()->addDelegate(delegate);
    // Gives up the reference that new created, once the dispatcher has its own; a caller that
    // wants to keep the delegate past uninstall must hold it in a Ref.
    delegate->autorelease();
    return delegate;
}

void KeyPadDelegate::uninstall() {
    engine::Director::shared()->getKeypadDispatcher()->removeDelegate(this);
}

void KeyPadDelegate::keyBackClicked() {
    engine::Scene* scene = engine::Director::shared()->getRunningScene();
    // Without a running scene there is no parent for the dialog, so the key press is dropped.
    if (!scene) return;
    // Shown over everything, modal dialogs included (-129).
    MessageDlg* dialog = MessageDlg::create("tv_min_bg.png", "", scene, true);
    if (!dialog) return;
    dialog->clearAllOffset();
    // Cancel has no target and no selector, so nothing in this class runs for it.
    dialog->addButton("", "btn_gray.png", "btn_gray2.png", true, nullptr, nullptr, engine::Point(0, -65), 0.8f,
                      "lbl_cancel.png");
    dialog->addButton("", "btn_setting.png", "btn_setting2.png", true, this,
                      menu_selector(KeyPadDelegate::existGame), engine::Point(0, 0), 0.8f, "lbl_sure.png");

    engine::Sprite* frame = pictureOrBlank("setting_input_bg.png");
    engine::Label* question =
        engine::Label::create(ResourceMgr::getText("exist_desc"), ResourceMgr::getDefaultTextFont(), 25);
    question->setColor(engine::Color3B(146, 113, 74));
    // The label becomes a child of the frame, so its position is taken from the frame itself, at
    // half its width and half its height.
    question->setPosition(LayoutUtil::pointOfNode(frame, 0.5f, 0.5f));
    frame->addChild(question);
    dialog->setContent(frame);
}

void KeyPadDelegate::existGame(engine::Object* sender) {
    engine::Director::shared()->end();
}
