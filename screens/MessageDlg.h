#pragma once
#include <string>

#include "engine/action/InstantActions.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class Array;
class MenuItemImage;
class Sprite;
}  // namespace engine
class BorderLabel;
class Dismisser;
class SoundMenu;

constexpr int kDialogZOrder = 1000;
constexpr int kDialogTouchPriority = -128;   // modal layers
constexpr int kOverlayTouchPriority = -129;  // toasts, waits and dialogs over modal layers

// The one modal dialog: a full-screen layer that claims every touch at its touch priority while it is on the
// stage, with a panel picture holding a title, a content node and a row of buttons. A closing button runs its
// callbacks and then removes the dialog. Creators that take a panel and a title add the dialog to the running scene
// (or to the parent they are given) at z-order 1000; bare dialogs (create(priority), create()) have no panel,
// title or row and are added by their caller.
class MessageDlg : public engine::Layer {
public:
    static MessageDlg* create(const std::string& bg, const std::string& title, int priority, bool show, bool animate);
    static MessageDlg* create(const std::string& bg, const std::string& title, const std::string& message, bool show,
                              bool animate, int priority);
    static MessageDlg* create(const std::string& bg, const std::string& title, int priority, bool show);
    static MessageDlg* create(const std::string& bg, const std::string& title, engine::Node* parent, int priority);
    static MessageDlg* create(const std::string& bg, const std::string& title, engine::Node* parent, bool show);
    static MessageDlg* create(const std::string& bg, const std::string& title, const std::string& message,
                              engine::Node* parent, bool show);
    static MessageDlg* create(const std::string& bg, const std::string& title, bool show, bool animate);
    static MessageDlg* create(int priority);
    static MessageDlg* create();

    // A toast: image with text over it, shown for 1 s, then shrinking away upward in 0.3 s.
    static MessageDlg* show(const std::string& image, const std::string& text);
    // Waits the caller dismisses: a turning picture, a panel with two lines, or the standard network wait.
    static MessageDlg* loading(const std::string& image);
    static MessageDlg* loading(const std::string& title, const std::string& message);
    static MessageDlg* loading();
    // A notice with one closing button; with translate, title and message are text keys.
    static MessageDlg* prompt(const std::string& title, const std::string& message, bool translate);

    using engine::Layer::init;
    bool init() override;
    ~MessageDlg() override;

    // Does nothing when already visible, so a second show never animates again.
    MessageDlg* show(bool animate = true);
    void dismiss();
    MessageDlg* setTitle(const std::string& text);
    MessageDlg* setContent(engine::Node* node);
    MessageDlg* setMessageContent(const std::string& text);
    // Only the x of the offset counts: the title keeps to the top of the panel and the row to its bottom.
    MessageDlg* setPanelOffset(const engine::Point& offset);
    MessageDlg* setContentOffset(const engine::Point& offset);
    MessageDlg* clearAllOffset();
    engine::Size getContentRectSize() const;
    MessageDlg* setOnDismissListener(engine::CallFunc* listener);
    MessageDlg* setOnDismissListener(engine::Object* target, engine::SEL_CallFunc selector);

    // A closing button of its own at position on the panel (flag is not used).
    MessageDlg* addButton(const std::string& normal, const std::string& selected, const engine::Point& position,
                          bool flag, int handler = 0);
    // Buttons of the row; a non-closing one calls its handler and leaves the dialog open. The row is moved by
    // offset after it is laid out again.
    MessageDlg* addButton(const std::string& normal, const std::string& selected, bool closing, int handler = 0);
    MessageDlg* addButton(const std::string& textKey, const std::string& normal, const std::string& selected,
                          bool closing, int handler, const engine::Point& offset);
    MessageDlg* addButton(const std::string& textKey, const std::string& normal, const std::string& selected,
                          bool closing, const engine::Point& offset) {
        return addButton(textKey, normal, selected, closing, 0, offset);
    }
    // For native callers: a closing button calls target's selector with the item, then closes; a non-closing one
    // only calls it. The item is scaled by scale; icon (when given) and caption sit at the unscaled item's centre.
    MessageDlg* addButton(const std::string& textKey, const std::string& normal, const std::string& selected,
                          bool closing, engine::Object* target, engine::SEL_MenuHandler selector,
                          const engine::Point& offset, float scale, const std::string& icon);

    engine::Sprite* getPanel() const { return m_panel; }
    BorderLabel* getTitle() const { return m_title; }
    engine::Node* getContent() const { return m_content; }
    SoundMenu* getButtonRow() const { return m_row; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void onExit() override;

private:
    // A dialog with a panel at the given priority, added to parent (the running scene when null) before or after
    // its set-up.
    static MessageDlg* createWithPanel(const std::string& bg, const std::string& title, int priority, bool show,
                                       bool animate, engine::Node* parent, bool addBeforeSetUp = false);
    // The bare dialog of the toast and the turning wait, in the running scene.
    static MessageDlg* createOverlay(engine::Node* content);
    // Gives the dialog its panel, title, row and content; false when the engine could not make them.
    bool setUp(const std::string& bg, const std::string& title, bool show, bool animate);
    void addToRunningSceneOr(engine::Node* parent);
    // The title's y on the panel: its own height below the top edge.
    float titleY() const;
    // The content node; a bare dialog gets one at the screen centre on first use.
    engine::Node* contentNode();
    Dismisser* addHolder(Dismisser* holder);
    // A row button: a closing one calls its Dismisser, a non-closing one its own tap handler.
    engine::MenuItemImage* rowItem(const std::string& normal, const std::string& selected, bool closing, int handler);
    // The row's buttons in one line, 10 units apart, then the row moved by offset.
    void addToRow(engine::MenuItem* item, const engine::Point& offset);
    void runDismissListener();

    engine::Sprite* m_panel = nullptr;
    BorderLabel* m_title = nullptr;
    engine::Node* m_content = nullptr;
    SoundMenu* m_row = nullptr;
    engine::Array* m_holders = nullptr;  // the buttons' Dismissers, retained
    bool m_rowHasTouch = false;
    engine::CallFunc* m_dismissCallFunc = nullptr;  // retained
    engine::Object* m_dismissTarget = nullptr;      // retained
    engine::SEL_CallFunc m_dismissSelector = nullptr;
    bool m_dismissListenerRan = false;
};
