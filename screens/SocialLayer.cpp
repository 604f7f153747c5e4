/*
 * Builds the modal social panel and its list, and takes it down again. create runs init, which
 * makes the layer take touches and calls createBox; createBox lays out the box for m_mode, and
 * createPanel fills the list through getMsgContent and addRow. Switching views calls createBox
 * again on the same panel, so it first drops what belonged to the old box. Each row's id lives in
 * m_rowIds, while the row's tag holds whether it is selected. Pictures are started after the rows
 * exist and polled every 0.1 s until they are done.
 */
#include "screens/SocialLayer.h"

#include <algorithm>

#include "engine/action/Eases.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/MessageLayer.h"
#include "screens/ScreenPictures.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/MenuX.h"
#include "toolkit/SoundMenu.h"

using engine::Point;
using engine::Size;

// Shared by all panels: init sets it to 1, dismiss and the destructor set it to 0, so a panel that
// is destroyed without dismiss clears it too. The answer handler for read messages relies on it to
// ignore a closed panel.
int SocialLayer::status = 0;

namespace {
// Where a row's frame waits for its picture: off centre when an unreadable old file was removed, else centred.
const Point kWaitWhenUnreadable(0.41f, 0.645f);
const Point kWaitWhenMissing(0.5f, 0.5f);
const engine::Color3B kNoticeColour(136, 96, 35);
constexpr float kTextSize = 30;

const char* titleOf(int mode) {
    switch (mode) {
        case SocialLayer::kSendLives:
        case SocialLayer::kRequests:
            return "lbl_hep_friends.png";
        case SocialLayer::kGifts:
            return "lbl_get_gift.png";
        default:
            return "lbl_friend.png";
    }
}

// The default serves the requests view; the ask view never gets here, because createPanel adds no
// notice bar to it.
const char* noticeOf(int mode) {
    switch (mode) {
        case SocialLayer::kSendLives:
            return "lbl_notice_1";
        case SocialLayer::kGifts:
            return "lbl_notice_2";
        default:
            return "lbl_notice_3";
    }
}

// An image button of one picture, plain when the picture is missing so that it can still be pressed.
engine::MenuItemImage* button(const std::string& picture, engine::Object* target, engine::SEL_MenuHandler selector) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, target, selector);
    plainWhenMissing(item);
    return item;
}
}  // namespace

// The range test relies on the four view numbers running from 0 to 3 without a gap; a new view has
// to extend it. The caller does not own the result: the parent holds it.
SocialLayer* SocialLayer::create(engine::Node* parent, int mode, MessageLayer* indicator) {
    if (!parent || mode < kAskLives || mode > kRequests) return nullptr;  // no view of that number
    auto* panel = new SocialLayer();
    // A failed init is deleted directly, which is right only because autorelease has not been
    // called yet.
    if (!panel->init(mode, indicator)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    parent->addChild(panel, kZOrder);
    return panel;
}

// One-by-one touches that are swallowed, together with touchBegan returning true, are what make
// the panel modal. m_mode must be set before createBox, which reads it for the title, the list and
// the buttons.
bool SocialLayer::init(int mode, MessageLayer* indicator) {
    if (!engine::Layer::init()) return false;
    m_mode = mode;
    m_indicator = indicator;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    status = 1;
    engine::Sprite* backdrop = pictureOrBlank("bk_op.png");
    backdrop->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
    addChild(backdrop);
    createBox();
    return true;
}

SocialLayer::~SocialLayer() {
    m_rows.clear();
    status = 0;
}

// Gives 0 for a row that is not in the current list. The row's tag cannot serve as its id, since
// it holds the selected state.
int32_t SocialLayer::idOf(engine::MenuItem* row) const {
    auto found = m_rowIds.find(row);
    return found == m_rowIds.end() ? 0 : found->second;
}

// Needs m_box, so createBox calls it only after making the box. A box of 600 by 800 gives an area
// of 570 by 720, of which the list view shows 608.4 in height.
Size SocialLayer::listAreaSize() const {
    const Size box = m_box->getContentSize();
    return Size(box.width * 0.95f, box.height * 0.9f);
}

// Serves both the first set-up and each change of view. The rows, their ids and m_selectAllItem
// refer to items of the old box, so they are dropped before the box is removed; m_selectAllItem
// and the map's keys are plain pointers that keep nothing alive.
void SocialLayer::createBox() {
    m_wait.reset();
    m_rowIds.clear();
    m_selection.clear();
    m_rows.clear();
    m_allSelected = false;
    m_selectAllItem = nullptr;
    removeChildByTag(kBoxTag, true);

    m_box = pictureOrBlank("bk_social.png");
    m_box->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.5f));
    addChild(m_box, 0, kBoxTag);
    engine::Sprite* title = pictureOrBlank(titleOf(m_mode));
    title->setPosition(LayoutUtil::pointOfNode(m_box, 0.5f, 0.9f));
    m_box->addChild(title);

    const Size area = listAreaSize();
    m_listContent = engine::Layer::create();
    m_listContent->setContentSize(Size(area.width, 0));  // empty until filled: the view starts at its top
    m_listView = engine::ScrollView::create(Size(area.width, area.height * 0.845f), m_listContent);
    m_listView->setTouchPriority(kScrollTouchPriority);
    m_listView->setDirection(engine::ScrollViewDirection::Vertical);
    m_listView->setPosition(LayoutUtil::pointOfNode(m_box, 0, 0.025f));
    m_box->addChild(m_listView, 1);

    // View numbers and list kinds are separate scales: the requests view is 3 but its messages
    // have type 1, so m_mode must not be passed on as a list kind. Both friend views share the
    // default.
    switch (m_mode) {
        case kGifts:
            createPanel(kGiftMessage);
            break;
        case kRequests:
            createPanel(kRequestMessage);
            break;
        default:
            createPanel(kFriendList);
            break;
    }
    // The gift view needs no switch, because addRow has already put every row it adds into the
    // selection.
    if (m_mode != kGifts) addSelectAll();
    if (m_mode != kAskLives) addSideButton();
    addBottomRow();

    // The box starts at 1.2 times its size and settles at 1 within 0.2 s. addRow works out its
    // touch window for the final scale.
    m_box->setScale(1.2f);
    m_box->runAction(engine::EaseBackInOut::create(engine::ScaleTo::create(0.2f, 1.0f)));
}

// The box and its label are two items with one handler, so a tap on either switches. Only the box
// is kept as m_selectAllItem, since that is where the check mark goes. If either item is missing
// the pointer stays null and selectAll does nothing.
void SocialLayer::addSelectAll() {
    engine::MenuItemImage* box = button("btn_sound.png", this, menu_selector(SocialLayer::selectAll));
    engine::MenuItemImage* label = button("lbl_select_all.png", this, menu_selector(SocialLayer::selectAll));
    if (!box || !label) return;
    m_selectAllItem = box;
    SoundMenu* menu = SoundMenu::createWithItems({box, label});
    menu->alignItemsVerticallyWithPadding(3);
    menu->setPosition(LayoutUtil::pointOfNode(m_box, 0.175f, 0.85f));
    m_box->addChild(menu);
}

void SocialLayer::addSideButton() {
    engine::MenuItemImage* item = m_mode == kGifts
                                      ? button("lbl_help.png", this, menu_selector(SocialLayer::helpFriends))
                                      : button("lbl_get_gifts.png", this, menu_selector(SocialLayer::showGifts));
    if (!item) return;
    SoundMenu* menu = SoundMenu::createWithItems({item});
    menu->setPosition(LayoutUtil::pointOfNode(m_box, 0.86f, 0.855f));
    m_box->addChild(menu);
}

void SocialLayer::addBottomRow() {
    // dismiss has two overloads, so the inner cast picks the one that takes a sender and the outer
    // one turns it into the menu's handler type.
    engine::MenuItemImage* close =
        button("btn_setting.png", this,
               static_cast<engine::SEL_MenuHandler>(
                   static_cast<void (SocialLayer::*)(engine::Object*)>(&SocialLayer::dismiss)));
    engine::SEL_MenuHandler action = nullptr;
    const char* actionPicture = "lbl_send.png";
    switch (m_mode) {
        case kAskLives:
            action = menu_selector(SocialLayer::giftRequest);
            actionPicture = "lbl_get.png";
            break;
        case kSendLives:
            action = menu_selector(SocialLayer::sendRequest);
            break;
        case kGifts:
            action = menu_selector(SocialLayer::readMsgRequest);
            actionPicture = "lbl_clear.png";
            break;
        // The requests view uses the same handler as the gift view but keeps the "lbl_send.png"
        // label.
        default:
            action = menu_selector(SocialLayer::readMsgRequest);
            break;
    }
    engine::MenuItemImage* act = button("btn_setting.png", this, action);
    if (!close || !act) return;
    engine::Sprite* closeLabel = pictureOrBlank(m_mode == kGifts ? "lbl_close.png" : "lbl_close_gray.png");
    closeLabel->setPosition(LayoutUtil::pointOfNode(close, 0.5f, 0.6f));
    close->addChild(closeLabel);
    engine::Sprite* actLabel = pictureOrBlank(actionPicture);
    actLabel->setPosition(LayoutUtil::pointOfNode(act, 0.5f, 0.6f));
    act->addChild(actLabel, 200);
    SoundMenu* menu = SoundMenu::createWithItems({close, act});
    menu->alignItemsHorizontallyWithPadding(1);
    menu->setPosition(LayoutUtil::pointOfNode(m_box, 0.5f, -0.032f));
    m_box->addChild(menu);
}

// Friends and messages come back in one record type, so rows, selection and requests need not know
// which they hold. Messages keep the order in which they are held; without a friend array the list
// is empty.
std::vector<SocialMsg> SocialLayer::getMsgContent(int listKind) {
    std::vector<SocialMsg> entries;
    if (listKind != kFriendList) {
        for (const SocialMsg& message : MessageLayer::socialMsgs)
            if (message.type == listKind) entries.push_back(message);
        return entries;
    }
    m_friends = DatabaseDao::getFriendListExcpetId(DatabaseDao::getUserId());
    if (!m_friends) return entries;
    std::vector<FriendList*> friends;
    // The cast is unchecked: the array must hold nothing but FriendList rows.
    for (engine::Object* row : m_friends->data()) friends.push_back(static_cast<FriendList*>(row));
    // Highest level first, with equal levels left in stored order: levels 12, 30, 12 become 30 and
    // then the two 12s as they were.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const FriendList* a, const FriendList* b) { return a->getLevel() > b->getLevel(); });
    for (const FriendList* row : friends) {
        SocialMsg entry;
        entry.msgId = row->getUid();
        entry.name = row->getNickName();
        entry.figureUrl = row->getFigureUrl();
        entries.push_back(entry);
    }
    return entries;
}

void SocialLayer::createPanel(int listKind) {
    m_pictures.clear();
    m_selection.clear();
    m_rows.clear();
    m_rowIds.clear();
    m_listContent->removeAllChildrenWithCleanup(true);

    const std::vector<SocialMsg> entries = getMsgContent(listKind);
    const Size area = listAreaSize();
    // Leaves room for one notice row and a margin. Five entries give 6.2 * 87 = 539.4: the notice
    // is centred at 487.2, the first entry at 400.2 and the fifth at 52.2, as far from the bottom
    // as the notice is from the top.
    const float height = (static_cast<float>(entries.size()) + 1.2f) * kRowStep;
    // Rows run down from the top of the list, so that a short list starts where the view shows it first.
    float y = height - 0.6f * kRowStep;
    if (!entries.empty() && m_mode != kAskLives) {
        addNoticeBar(y);
        y -= kRowStep;
    }
    for (const SocialMsg& entry : entries) {
        addRow(entry, y);
        y -= kRowStep;
    }
    // Comes after the loop because addRow is what hands the frames to m_pictures.
    startLoadResource();
    // The view sizes its container and keeps the list's top in place.
    m_listView->setContentSize(Size(area.width, height));
}

void SocialLayer::addNoticeBar(float y) {
    engine::Sprite* bar = pictureOrBlank("tv_friend_top_bar_notice.png");
    bar->setPosition(Point(listAreaSize().width / 2, y));
    m_listContent->addChild(bar);
    engine::Label* notice =
        engine::Label::create(ResourceMgr::getString(noticeOf(m_mode)), ResourceMgr::getDefaultTextFont(), kTextSize,
                              Size(), engine::TextHAlignment::Left);
    notice->setColor(kNoticeColour);
    notice->setPosition(LayoutUtil::pointOfNode(bar, 0.5f, 0.5f));
    bar->addChild(notice);
    engine::Sprite* heart = pictureOrBlank("tv_store_xin.png");
    heart->setScale(0.4f);
    heart->setPosition(LayoutUtil::pointOfNode(bar, 0.88f, 0.5f));
    bar->addChild(heart);
}

void SocialLayer::addRow(const SocialMsg& entry, float y) {
    engine::MenuItemImage* row = button("bk_social_bar.png", this, menu_selector(SocialLayer::checkFriend));
    if (!row) return;
    const auto id = static_cast<int32_t>(entry.msgId);  // ids travel as 32-bit values
    row->setTag(0);
    m_rowIds[row] = id;
    m_rows.emplace_back(row);
    // Gift rows cannot be tapped and count as selected from the start. They get no check box,
    // which is also how checkFriend tells them apart.
    if (m_mode == kGifts) {
        row->setEnabled(false);
        m_selection.push_back(id);
    } else {
        engine::Sprite* checkBox = pictureOrBlank("btn_sound.png");
        checkBox->setPosition(LayoutUtil::pointOfNode(row, 0.88f, 0.5f));
        row->addChild(checkBox, 0, kMarkTag);
    }

    engine::Sprite* frame = pictureOrBlank("morentouxiang.png");
    frame->setPosition(LayoutUtil::pointOfNode(row, 0.1f, 0.5f));
    row->addChild(frame);
    m_pictures.showOrWait(frame, entry.figureUrl, kWaitWhenUnreadable, kWaitWhenMissing);

    engine::Label* name = engine::Label::create(entry.name, ResourceMgr::getDefaultTextFont(), kTextSize, Size(),
                                                engine::TextHAlignment::Left);
    name->setAnchorPoint(Point(0, 0.5f));
    name->setColor(engine::Color3B(0, 0, 0));
    name->setPosition(LayoutUtil::pointOfNode(row, 0.3f, 0.5f));
    row->addChild(name);

    MenuX* menu = MenuX::createWithItems({row});
    // Rows take touches only where the list view shows them: its window in world space, as the box shows it at
    // rest (its pop-in scale is passing). The wider list area would let rows scrolled out of sight take taps.
    const Size box = m_box->getContentSize();
    // Subtracting half the size assumes a box anchored at its centre, and the sum is a world
    // position only while the panel itself sits unscaled at the origin. A 600 by 800 box at (320,
    // 480) has its corner at (20, 80); a view at (0, 20) in it then starts at (20, 100).
    const Point corner = m_box->getPosition() - Point(box.width / 2, box.height / 2);
    const Point view = m_listView->getPosition();
    const Size window = m_listView->getViewSize();
    menu->setVisibleRect(engine::Rect(corner.x + view.x, corner.y + view.y, window.width, window.height));
    const Size area = listAreaSize();
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition(Point(area.width / 2, y));
    m_listContent->addChild(menu);
}

void SocialLayer::startLoadResource() {
    schedule(schedule_selector(SocialLayer::checkResourceProgress), 0.1f);
    m_pictures.start();
}

// Ends its own schedule the first time check returns true; createPanel starts it anew for each
// list.
void SocialLayer::checkResourceProgress(float dt) {
    if (m_pictures.check()) unschedule(schedule_selector(SocialLayer::checkResourceProgress));
}

// The close button's way out, with a sound; the request handlers call the overload without a
// sender and close silently.
void SocialLayer::dismiss(engine::Object* sender) {
    ResourceMgr::playSound("close_notify_dlg.mp3");
    dismiss();
}

void SocialLayer::dismiss() {
    // Cleared here and not left to the destructor, which runs later because the panel outlives
    // this call.
    status = 0;
    // Kept to the end of the frame: the panel is often closed from inside one of its own buttons' taps.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
