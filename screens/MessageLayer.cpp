/*
 * Builds the message button, asks the server for the player's messages and shows how many are held
 * on a badge. An answer passes through two steps: loadSocialMsgResponse fills the static list and
 * raises a flag, and the scheduled doResponse lowers the flag and draws the badge. The list is
 * shared by all instances, while button, badge and label belong to one layer. The other methods
 * use m_button unchecked, so they rely on init having succeeded.
 */
#include "screens/MessageLayer.h"

#include <algorithm>
#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "protocol/HttpClient.h"
#include "protocol/RequestValues.h"
#include "protocol/SocialMessages.h"
#include "resources/ResourceMgr.h"
#include "screens/ScreenPictures.h"
#include "screens/SocialLayer.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/SoundMenu.h"

std::vector<SocialMsg> MessageLayer::socialMsgs;

MessageLayer* MessageLayer::create(engine::Node* parent) {
    auto* layer = engine::createAutoreleased<MessageLayer>();
    if (layer && parent) parent->addChild(layer, 0, kTag);
    return layer;
}

bool MessageLayer::init() {
    if (!engine::Layer::init()) return false;
    m_button = engine::MenuItemImage::create("xiaoxiicon.png", "xiaoxiicon2.png", this,
                                             menu_selector(MessageLayer::openMsgBox));
    if (!m_button) return false;
    plainWhenMissing(m_button);
    SoundMenu* menu = SoundMenu::createWithItems({m_button});
    menu->setPosition(LayoutUtil::pointOfScreen(0.9f, 0.05f));
    addChild(menu, 0, kMenuTag);
    // Polls every 0.1 s for the flag that an answer raises; without this tick the messages would
    // be held but no badge drawn.
    schedule(schedule_selector(MessageLayer::doResponse), 0.1f);
    sendRequest();
    return true;
}

MessageLayer::~MessageLayer() {
    unschedule(schedule_selector(MessageLayer::doResponse));
}

bool MessageLayer::receivedHearts() {
    return std::any_of(socialMsgs.begin(), socialMsgs.end(),
                       [](const SocialMsg& message) { return message.type == SocialLayer::kGiftMessage; });
}

void MessageLayer::sendRequest() {
    SocialLoadMsgRequest request;
    RequestValues::fillLoadMsg(request);
    HttpClient* client = HttpClient::create("loadSocialMsg");
    if (!client) return;
    client->setCallBackFun(this, &MessageLayer::loadSocialMsgResponse);
    client->send(request);
}

void MessageLayer::loadSocialMsgResponse(engine::Object* answer) {
    auto* messages = dynamic_cast<LoadSocialMsgResponse*>(answer);
    // A null answer or one of another type leaves the held messages and the flag as they were.
    if (!messages) return;
    holdMessages(messages->socialMsg);
    m_messagesArrived = true;
}

void MessageLayer::doResponse(float dt) {
    if (!m_messagesArrived) return;
    // Lowered first, so one answer builds the badge once and not on every tick.
    m_messagesArrived = false;
    if (!socialMsgs.empty()) showBadge(socialMsgs.size());
}

float MessageLayer::badgeScaleFor(size_t count) {
    // 9 messages give 1.0, 10 to 99 give 1.8, and 100 or more give 2.4.
    if (count > 99) return 2.4f;
    if (count >= 10) return 1.8f;
    return 1.0f;
}

void MessageLayer::showBadge(size_t count) {
    m_button->removeChildByTag(kBadgeTag, true);  // a badge from an earlier answer
    // The label is a child of the badge and goes with it, so the pointer must not outlive the
    // removal. It stays null if the new badge picture cannot be made, which resetCount checks.
    m_count = nullptr;
    engine::Sprite* badge = pictureOrBlank("xiaoxiicon_shuzibeijing.png");
    if (!badge) return;
    badge->setPosition(LayoutUtil::pointOfNode(m_button, 0.75f, 0.85f));
    m_button->addChild(badge, 0, kBadgeTag);
    m_count = engine::Label::create(std::to_string(count), ResourceMgr::getDefaultTextFont(), kBadgeLabelSize);
    badge->addChild(m_count);
    fitBadge(badge, count);
}

void MessageLayer::fitBadge(engine::Sprite* badge, size_t count) {
    const float scale = badgeScaleFor(count);
    badge->setScaleX(scale);
    // The badge's box is scaled, the label sits inside it: a fraction of the scaled width, undone by the label's
    // own scale, puts the digits at the centre in their own shape.
    m_count->setPosition(LayoutUtil::pointOfNode(badge, 0.5f / scale, 0.5f));
    // At scale 1.8 the label is narrowed to about 0.56, and 0.56 times 1.8 brings the digits back
    // to their normal width.
    m_count->setScaleX(1.0f / scale);
}

void MessageLayer::resetCount() {
    if (socialMsgs.empty()) {
        m_button->removeChildByTag(kBadgeTag, true);
        m_count = nullptr;
        return;
    }
    // No badge has been drawn yet, so there is no label to update; drawing the first one is left
    // to doResponse.
    if (!m_count) return;
    auto* badge = static_cast<engine::Sprite*>(m_button->getChildByTag(kBadgeTag));
    if (!badge) return;
    m_count->setString(std::to_string(socialMsgs.size()));
    fitBadge(badge, socialMsgs.size());
}

void MessageLayer::openMsgBox(engine::Object* sender) {
    ResourceMgr::playSound("open_notify_dlg.mp3");
    int mode = SocialLayer::kSendLives;
    // One gift among several requests is enough to open the gifts view; with no messages held the
    // panel opens for sending lives.
    if (!socialMsgs.empty()) mode = receivedHearts() ? SocialLayer::kGifts : SocialLayer::kRequests;
    SocialLayer::create(engine::Director::shared()->getRunningScene(), mode, this);
}
