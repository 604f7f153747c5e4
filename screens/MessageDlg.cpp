/*
 * Builds modal dialogs out of a panel, a title, a content node and a row of buttons. The panelled
 * factories go through createWithPanel and setUp, while the picture overlays go through
 * createOverlay and have neither panel nor row. While it is on the stage the dialog claims the
 * touches it is offered and passes them to its row, whose closing buttons call a Dismisser kept in
 * m_holders. Dismissal takes the dialog off its parent, and leaving the stage runs the dismiss
 * listener at most once. Setters return the dialog so that calls can be chained.
 */
#include "screens/MessageDlg.h"

#include <algorithm>
#include <filesystem>

#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "screens/Dismisser.h"
#include "screens/ScreenPictures.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/SoundMenu.h"

using engine::Point;
using engine::Size;

namespace {
// Used when a caller passes an empty background name, and by prompt.
const char* const kDefaultPanel = "tv_min_bg.png";
// A panel whose picture does not load is drawn plain at the sample game's panel size, so the dialog stays visible.
const Size kPlainPanelSize(520, 340);
const engine::Color3B kPlainPanelColour(52, 56, 68);
const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kWaitTextColour(120, 88, 20);
// Height of the button row in the panel's own coordinates, measured from its bottom edge. Button
// offsets are added to it.
constexpr float kRowY = 54;
constexpr float kRowPadding = 10;

BorderLabel* borderedText(const std::string& text, float size) {
    return BorderLabel::create(text, ResourceMgr::getDefaultTextFont(), size, Size(), engine::TextHAlignment::Center,
                               engine::TextVAlignment::Top, 2, kBlack);
}

engine::SEL_CallFunc dismissSelector() {
    return callfunc_selector(MessageDlg::dismiss);
}
}  // namespace

MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, int priority, bool show,
                               bool animate) {
    return createWithPanel(bg, title, priority, show, animate, nullptr);
}

// The message can only be set after setUp, because its wrapping width is taken from the finished
// panel.
MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, const std::string& message,
                               bool show, bool animate, int priority) {
    MessageDlg* dialog = createWithPanel(bg, title, priority, show, animate, nullptr);
    if (dialog) dialog->setMessageContent(message);
    return dialog;
}

MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, int priority, bool show) {
    return createWithPanel(bg, title, priority, show, true, nullptr);
}

MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, engine::Node* parent,
                               int priority) {
    return createWithPanel(bg, title, priority, true, true, parent);
}

MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, engine::Node* parent, bool show) {
    return createWithPanel(bg, title, kOverlayTouchPriority, show, true, parent);
}

MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, const std::string& message,
                               engine::Node* parent, bool show) {
    MessageDlg* dialog = createWithPanel(bg, title, kOverlayTouchPriority, show, true, parent);
    if (dialog) dialog->setMessageContent(message);
    return dialog;
}

// The type of the third argument picks the overload: a bool lands here, while an int is read as
// the priority by the overload that takes no animate flag. Only this one puts the dialog on the
// stage before setUp builds its parts.
MessageDlg* MessageDlg::create(const std::string& bg, const std::string& title, bool show, bool animate) {
    return createWithPanel(bg, title, kDialogTouchPriority, show, animate, nullptr, true);
}

// Gives a bare dialog: no panel, title or row until setUp runs. The priority replaces the one init
// has set.
MessageDlg* MessageDlg::create(int priority) {
    MessageDlg* dialog = create();
    if (dialog) dialog->setTouchPriority(priority);
    return dialog;
}

MessageDlg* MessageDlg::create() {
    return engine::createAutoreleased<MessageDlg>();
}

// Common end of the panelled factories. A null parent means the running scene. When setUp fails
// the result is null, and the removal undoes the early addChild of the addBeforeSetUp case.
MessageDlg* MessageDlg::createWithPanel(const std::string& bg, const std::string& title, int priority, bool show,
                                        bool animate, engine::Node* parent, bool addBeforeSetUp) {
    MessageDlg* dialog = create(priority);
    if (!dialog) return nullptr;
    if (addBeforeSetUp) dialog->addToRunningSceneOr(parent);
    if (!dialog->setUp(bg, title, show, animate)) {
        dialog->removeFromParentAndCleanup(true);
        return nullptr;
    }
    if (!addBeforeSetUp) dialog->addToRunningSceneOr(parent);
    return dialog;
}

// Skips setUp, so the content goes into the node that contentNode makes at the screen's centre,
// and the content's position counts from there. Since setUp is also what hides a dialog, an
// overlay needs no call of show.
MessageDlg* MessageDlg::createOverlay(engine::Node* content) {
    MessageDlg* dialog = create(kOverlayTouchPriority);
    if (!dialog) return nullptr;
    dialog->addToRunningSceneOr(nullptr);
    dialog->setContent(content);
    return dialog;
}

void MessageDlg::addToRunningSceneOr(engine::Node* parent) {
    if (!parent) parent = engine::Director::shared()->getRunningScene();
    // Before the first scene runs there is nothing to show the dialog over; the caller still gets it.
    if (parent) parent->addChild(this, kDialogZOrder);
}

bool MessageDlg::init() {
    if (!Layer::init()) return false;
    // The array comes autoreleased, so the dialog takes its own reference here and gives it back
    // in the destructor.
    m_holders = engine::Array::create();
    m_holders->retain();
    // One-by-one mode lets touchBegan claim each touch, and swallowing then keeps a claimed touch
    // from listeners of lower priority.
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchPriority(kDialogTouchPriority);
    setTouchEnabled(true);
    return true;
}

// The null checks matter: m_holders is still unset if Layer::init failed, and the listeners are
// optional.
MessageDlg::~MessageDlg() {
    if (m_holders) m_holders->release();
    if (m_dismissCallFunc) m_dismissCallFunc->release();
    if (m_dismissTarget) m_dismissTarget->release();
}

bool MessageDlg::setUp(const std::string& bg, const std::string& title, bool show, bool animate) {
    m_panel = pictureOrPlain(bg.empty() ? kDefaultPanel : bg, kPlainPanelSize, kPlainPanelColour);
    m_title = borderedText(title, 40);
    m_row = SoundMenu::create(nullptr);
    m_content = engine::Node::create();
    // All parts are checked before the first is attached, so a failed setUp leaves no half-built
    // panel on the dialog.
    if (!m_panel || !m_title || !m_row || !m_content) return false;
    m_panel->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
    m_panel->addChild(m_title);
    // The dialog hands its touches to the row, so the row must not take them from the dispatcher as well.
    m_row->setTouchEnabled(false);
    m_panel->addChild(m_row, 0);
    m_rowHasTouch = false;
    // Order 1 draws the content above the button row, which has order 0.
    m_panel->addChild(m_content, 1);
    addChild(m_panel);
    // Hidden first, because show returns at once for a visible dialog and would skip the opening
    // animation. A caller that passed show as false calls it later.
    setVisible(false);
    clearAllOffset();
    if (show) this->show(animate);
    return true;
}

// A short notice: the picture's top centre sits 180 above the screen's centre, with the text
// wrapped at 450 wide in its middle. It claims touches until it removes itself.
MessageDlg* MessageDlg::show(const std::string& image, const std::string& text) {
    engine::Sprite* picture = pictureOrBlank(image);
    picture->setPosition(Point(0, 180));
    picture->setAnchorPoint(Point(0.5f, 1));
    engine::Label* label = engine::Label::create(text, ResourceMgr::getDefaultTextFont(), 30, Size(450, 0),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    label->setColor(kWaitTextColour);
    label->setPosition(LayoutUtil::pointOfNode(picture, 0.5f, 0.5f));
    picture->addChild(label);
    MessageDlg* dialog = createOverlay(picture);
    if (!dialog) return nullptr;
    // Waits 1.0 s, then shrinks and rises by half a screen height at the same time for 0.3 s, so
    // the dialog is dismissed after about 1.3 s.
    dialog->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::ScaleTo::create(0.3f, 0),
                              engine::MoveBy::create(0.3f, Point(0, LayoutUtil::heightOfScreen(0.5f)))),
        engine::CallFunc::create(dialog, dismissSelector())));
    return dialog;
}

// Turns the picture once every 2 s without end. No timer removes this overlay, so the caller has
// to keep the result and dismiss it when the wait is over.
MessageDlg* MessageDlg::loading(const std::string& image) {
    engine::Sprite* picture = pictureOrBlank(image);
    picture->setPosition(Point(0, 0));
    picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    return createOverlay(picture);
}

// The panel's own title stays empty; both lines are content, placed 50 above and at the panel's
// centre. There is no button and no timer, so the caller must dismiss it.
MessageDlg* MessageDlg::loading(const std::string& title, const std::string& message) {
    MessageDlg* dialog = create("bk_callback.png", "", true, true);
    if (!dialog) return nullptr;
    dialog->clearAllOffset();
    engine::Node* lines = engine::Node::create();
    engine::Label* titleLine = engine::Label::create(title, ResourceMgr::getDefaultTextFont(), 30);
    titleLine->setColor(kWaitTextColour);
    titleLine->setPosition(Point(0, 50));
    lines->addChild(titleLine);
    engine::Label* messageLine = engine::Label::create(message, ResourceMgr::getDefaultTextFont(), 26);
    messageLine->setColor(kWaitTextColour);
    messageLine->setPosition(Point(0, 0));
    lines->addChild(messageLine);
    dialog->setContent(lines);
    return dialog;
}

MessageDlg* MessageDlg::loading() {
    return loading(ResourceMgr::getText("lbl_sys_network_title"), ResourceMgr::getText("lbl_sys_network_msg"));
}

// The translate flag covers title and message only; the button's caption is looked up by key
// either way.
MessageDlg* MessageDlg::prompt(const std::string& title, const std::string& message, bool translate) {
    MessageDlg* dialog = create(kDefaultPanel, "", true, true);
    if (!dialog) return nullptr;
    dialog->clearAllOffset();
    // Must come after clearAllOffset, which puts the row back to height 54. The offset of 10 then
    // lifts it to 64.
    dialog->addButton("btn_sure", "btn_green.png", "btn_green.png", true, 0, Point(0, 10));
    dialog->setTitle(translate ? ResourceMgr::getText(title) : title);
    dialog->setMessageContent(translate ? ResourceMgr::getText(message) : message);
    return dialog;
}

// Does nothing for a visible dialog, so a second call does not restart the animation. The animated
// opening starts at 1.2 times the size and settles to 1.0 in 0.2 s.
MessageDlg* MessageDlg::show(bool animate) {
    if (isVisible()) return this;
    setVisible(true);
    if (animate) {
        setScale(1.2f);
        runAction(engine::EaseBackInOut::create(engine::ScaleTo::create(0.2f, 1.0f)));
    }
    return this;
}

// Removal from the stage triggers onExit, which tells the listener. The parent may hold the last
// reference, so the dialog can be gone when this returns.
void MessageDlg::dismiss() {
    removeFromParentAndCleanup(true);
}

MessageDlg* MessageDlg::setTitle(const std::string& text) {
    if (!m_title) return this;
    m_title->setString(text);
    // Placed again by its new height, as at creation: a title that fills an empty one (or grows) stays inside the
    // panel's top edge. The x keeps the panel offset.
    if (m_panel) m_title->setPositionY(titleY());
    return this;
}

// After setUp the content node is a child of the panel and uses its coordinates. A bare dialog
// gets one on first use, attached to the dialog itself.
engine::Node* MessageDlg::contentNode() {
    if (!m_content) {
        m_content = engine::Node::create();
        m_content->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
        addChild(m_content);
    }
    return m_content;
}

// Replaces whatever was shown before, a message included. A null node just empties the content.
MessageDlg* MessageDlg::setContent(engine::Node* node) {
    engine::Node* content = contentNode();
    content->removeAllChildrenWithCleanup(true);
    if (node) content->addChild(node);
    return this;
}

MessageDlg* MessageDlg::setMessageContent(const std::string& text) {
    BorderLabel* label = borderedText("", 30);
    if (!label) return this;
    // Four fifths of the panel's width, 416 on the plain panel of 520. The height of 0 leaves the
    // number of lines open.
    label->setDimensions(Size(LayoutUtil::widthOfNode(m_panel, 0.8f), 0));
    label->setString(text);
    label->setPosition(Point(0, 20));
    return setContent(label);
}

// Moves the title and the row sideways; their heights come from titleY and kRowY. Positions are
// set outright, not added up: on a panel 520 wide an offset of 30 gives x 290 however often it is
// called. It also discards offsets that addToRow has added to the row.
MessageDlg* MessageDlg::setPanelOffset(const Point& offset) {
    if (!m_panel) return this;
    Size size = m_panel->boundingBox().size;
    m_title->setPosition(Point(size.width * 0.5f + offset.x, titleY()));
    m_row->setPosition(Point(size.width * 0.5f + offset.x, kRowY));
    return this;
}

// One title height below the panel's top: a title 48 high on a panel of 340 gives 292. Needs a
// panel and a title, so callers check first.
float MessageDlg::titleY() const {
    return m_panel->boundingBox().size.height - m_title->boundingBox().size.height;
}

// Counts from the panel's centre: on the plain 520 by 340 panel an offset of (0, 20) gives (260,
// 190).
MessageDlg* MessageDlg::setContentOffset(const Point& offset) {
    if (!m_panel) return this;
    Size size = m_panel->boundingBox().size;
    m_content->setPosition(Point(size.width * 0.5f + offset.x, size.height * 0.5f + offset.y));
    return this;
}

MessageDlg* MessageDlg::clearAllOffset() {
    setPanelOffset(Point(0, 0));
    return setContentOffset(Point(0, 0));
}

// The size of the whole panel, or an empty size for a dialog without one.
Size MessageDlg::getContentRectSize() const {
    return m_panel ? m_panel->boundingBox().size : Size();
}

MessageDlg* MessageDlg::setOnDismissListener(engine::CallFunc* listener) {
    // Retained before the old one is released, so setting the same listener again cannot destroy
    // it. Null removes the listener.
    if (listener) listener->retain();
    if (m_dismissCallFunc) m_dismissCallFunc->release();
    m_dismissCallFunc = listener;
    return this;
}

// Used only when no CallFunc listener is set; runDismissListener tries that one first. The dialog
// keeps the target alive until it is replaced or the dialog goes.
MessageDlg* MessageDlg::setOnDismissListener(engine::Object* target, engine::SEL_CallFunc selector) {
    if (target) target->retain();
    if (m_dismissTarget) m_dismissTarget->release();
    m_dismissTarget = target;
    m_dismissSelector = selector;
    return this;
}

// Ties the holder's life to the dialog's, so it still exists when a button calls it.
Dismisser* MessageDlg::addHolder(Dismisser* holder) {
    m_holders->addObject(holder);
    return holder;
}

// Puts the button in a menu of its own, so it stands at the given position in the panel and is
// left out of the row's alignment.
MessageDlg* MessageDlg::addButton(const std::string& normal, const std::string& selected, const Point& position,
                                  bool flag, int handler) {
    Dismisser* holder = addHolder(Dismisser::create(handler, this, dismissSelector()));
    auto* item = engine::MenuItemImage::create(normal, selected, holder, menu_selector(Dismisser::call));
    plainWhenMissing(item);
    SoundMenu* menu = SoundMenu::create(item, nullptr);
    if (!item || !menu) return this;
    // Its own menu takes its touches from the dispatcher; below the menus' usual priority the dialog would
    // swallow them first and the button could never be pressed.
    menu->setTouchPriority(std::min(getTouchPriority(), engine::kMenuHandlerPriority));
    menu->setPosition(position);
    (m_panel ? static_cast<engine::Node*>(m_panel) : this)->addChild(menu);
    return this;
}

MessageDlg* MessageDlg::addButton(const std::string& normal, const std::string& selected, bool closing,
                                  int handler) {
    engine::MenuItemImage* item = rowItem(normal, selected, closing, handler);
    if (item) addToRow(item, Point(0, 0));
    return this;
}

MessageDlg* MessageDlg::addButton(const std::string& textKey, const std::string& normal,
                                  const std::string& selected, bool closing, int handler, const Point& offset) {
    engine::MenuItemImage* item = rowItem(normal, selected, closing, handler);
    if (!item) return this;
    engine::Label* caption = engine::Label::create(ResourceMgr::getText(textKey), ResourceMgr::getDefaultTextFont(), 30);
    caption->setPosition(LayoutUtil::pointOfNode(item, 0.5f, 0.55f));
    item->addChild(caption);
    addToRow(item, offset);
    return this;
}

MessageDlg* MessageDlg::addButton(const std::string& textKey, const std::string& normal,
                                  const std::string& selected, bool closing, engine::Object* target,
                                  engine::SEL_MenuHandler selector, const Point& offset, float scale,
                                  const std::string& icon) {
    auto* holder = new Dismisser(target, selector, this, dismissSelector());
    addHolder(holder);
    // Drops the reference from new; the array's reference now keeps the holder.
    holder->release();
    // A closing button goes through the holder, which knows both the target and the dismissal.
    // Otherwise the item calls the target directly and the dialog stays.
    engine::MenuItemImage* item = closing
                                      ? engine::MenuItemImage::create(normal, selected, holder,
                                                                      menu_selector(Dismisser::call))
                                      : engine::MenuItemImage::create(normal, selected, target, selector);
    if (!item) return this;
    plainWhenMissing(item);
    // Has to precede the measuring of the centre. With scale 0.5 an item 200 wide has a box of
    // 100; the fraction 0.5 / 0.5 = 1 of it is 100, the middle in the item's unscaled coordinates,
    // where its children are placed.
    item->setScale(scale);
    // Fractions of the scaled box, divided by the scale: the centre of the item as it was drawn.
    const Point centre = LayoutUtil::pointOfNode(item, 0.5f / scale, 0.55f / scale);
    std::string captionText = textKey.empty() ? "" : ResourceMgr::getString(textKey);
    // With no text and an icon that does not load, "icons/help.png" would give the caption "help".
    // A text that is present is kept in either case.
    if (!icon.empty()) {
        if (engine::Sprite* picture = engine::Sprite::create(icon)) {
            picture->setPosition(centre);
            item->addChild(picture);
        } else if (captionText.empty()) {
            // The icon is the button's only caption: its name tells which button is which.
            captionText = std::filesystem::path(icon).stem().string();
        }
    }
    engine::Label* caption = engine::Label::create(captionText, ResourceMgr::getDefaultTextFont(), 30);
    caption->setPosition(centre);
    item->addChild(caption);
    addToRow(item, offset);
    return this;
}

// Makes an item for the row without adding it, so that callers can attach a caption first. The
// result may be null.
engine::MenuItemImage* MessageDlg::rowItem(const std::string& normal, const std::string& selected, bool closing,
                                           int handler) {
    if (!closing) {
        // The item owns the handler and calls it on every tap; the dialog stays open.
        addHolder(Dismisser::create(0, this, dismissSelector()));
        engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected);
        if (item) item->registerScriptTapHandler(handler);
        plainWhenMissing(item);
        return item;
    }
    Dismisser* holder = addHolder(Dismisser::create(handler, this, dismissSelector()));
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(normal, selected, holder, menu_selector(Dismisser::call));
    plainWhenMissing(item);
    return item;
}

void MessageDlg::addToRow(engine::MenuItem* item, const Point& offset) {
    // A bare dialog has no row to put the button in.
    if (!m_row) return;
    m_row->addChild(item);
    // Every new button realigns the whole row, 10 apart. The offset moves the row, not just the
    // new button, and adds up: two buttons with (0, 10) raise it from 54 to 74.
    m_row->alignItemsHorizontallyWithPadding(kRowPadding);
    m_row->setPosition(m_row->getPosition() + offset);
}

bool MessageDlg::touchBegan(engine::Touch* touch) {
    // Remembers whether the row took this touch; the later touch events are passed on only then.
    m_rowHasTouch = m_row && m_row->touchBegan(touch);
    // Always claimed, so nothing of lower priority reacts while the dialog is on the stage.
    return true;
}

void MessageDlg::touchMoved(engine::Touch* touch) {
    if (m_rowHasTouch) m_row->touchMoved(touch);
}

void MessageDlg::touchEnded(engine::Touch* touch) {
    if (!m_rowHasTouch) return;
    engine::Ref<MessageDlg> keep(this);  // a closing button removes the dialog
    m_row->touchEnded(touch);
    // This write comes after the tap may have dismissed the dialog, and is valid only because keep
    // still holds a reference.
    m_rowHasTouch = false;
}

void MessageDlg::touchCancelled(engine::Touch* touch) {
    if (!m_rowHasTouch) return;
    m_row->touchCancelled(touch);
    m_rowHasTouch = false;
}

// Reached by dismiss and equally when the scene itself leaves the stage, so the listener hears of
// both.
void MessageDlg::onExit() {
    Layer::onExit();
    runDismissListener();
}

void MessageDlg::runDismissListener() {
    // A dialog that was never shown, or has told its listener already (a scene it was on may exit again), is
    // silent.
    if (!isVisible() || m_dismissListenerRan) return;
    if (m_dismissCallFunc) {
        // Set before the call, so that an exit caused by the listener itself cannot run it a
        // second time.
        m_dismissListenerRan = true;
        // Holds the listener through its own call, in case it sets another one on the dialog and
        // the old one is released.
        engine::Ref<engine::CallFunc> listener(m_dismissCallFunc);
        listener->Action::setTarget(this);  // the call function sees the dialog as its node
        // No action is scheduled, as the dialog is leaving the stage; the direct update makes the
        // call at once.
        listener->update(1.0f);
        // The listener may outlive the dialog, so it must not keep pointing to it.
        listener->Action::setTarget(nullptr);
    } else if (m_dismissTarget && m_dismissSelector) {
        m_dismissListenerRan = true;
        engine::Ref<engine::Object> target(m_dismissTarget);
        (target.get()->*m_dismissSelector)();
    }
}
