// The social panel's selection, its requests and their answers, and its views.
#include <algorithm>
#include <ctime>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "protocol/HttpClient.h"
#include "protocol/RequestValues.h"
#include "protocol/SocialMessages.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/MessageLayer.h"
#include "screens/ScreenPictures.h"
#include "screens/SocialLayer.h"
#include "store/DatabaseDao.h"
#include "store/StoreTrouble.h"
#include "store/UserInfo.h"
#include "toolkit/LayoutUtil.h"

namespace {
// Values of a row's tag; addRow starts each row at 0, so kUnselected has to stay 0.
constexpr int kSelected = 1;
constexpr int kUnselected = 0;
}  // namespace

// Adds at most one mark, so marking twice is harmless. A null node is accepted because a row may
// have no check box. A row's box and the mark inside it use the same tag at different depths, so
// unmark must be given the box: given the row, it would remove the box itself.
void SocialLayer::mark(engine::Node* node) {
    if (!node || node->getChildByTag(kMarkTag)) return;
    engine::Sprite* mark = pictureOrBlank("sound_effective.png");
    mark->setPosition(LayoutUtil::pointOfNode(node, 0.5f, 0.5f));
    node->addChild(mark, 0, kMarkTag);
}

void SocialLayer::unmark(engine::Node* node) {
    if (node) node->removeChildByTag(kMarkTag, true);
}

// Toggles one row, keeping its tag, its check mark and m_selection in step. With 7, 9 and 12
// selected, a tap on 9 leaves 7 and 12.
void SocialLayer::checkFriend(engine::Object* sender) {
    auto* row = dynamic_cast<engine::MenuItem*>(sender);
    if (!row) return;
    engine::Node* checkBox = row->getChildByTag(kMarkTag);
    if (!checkBox) return;  // the gift view's rows are taken all at once
    const int32_t id = idOf(row);
    if (row->getTag() == kSelected) {
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), id), m_selection.end());
        unmark(checkBox);
        unmark(m_selectAllItem);
        // The switch shows off now, so its next press selects every row again rather than clearing them.
        m_allSelected = false;
        row->setTag(kUnselected);
        return;
    }
    row->setTag(kSelected);
    m_selection.push_back(id);
    mark(checkBox);
}

// Resets only what is shown and the switch; m_selection is left to the caller, and selectAll has
// emptied it by then.
void SocialLayer::unselectAll() {
    for (const auto& row : m_rows) {
        unmark(row->getChildByTag(kMarkTag));
        row->setTag(kUnselected);
    }
    unmark(m_selectAllItem);
    m_allSelected = false;
}

void SocialLayer::selectAll(engine::Object* sender) {
    if (!m_selectAllItem) return;
    // Emptied in both directions: when selecting, the loop below adds every row, including those
    // already ticked. With rows 7, 9 and 12 and only 9 ticked, the selection becomes 7, 9, 12
    // without a second 9.
    m_selection.clear();
    if (m_allSelected) {
        unselectAll();
        return;
    }
    mark(m_selectAllItem);
    for (const auto& row : m_rows) {
        m_selection.push_back(idOf(row.get()));
        if (row->getTag() != kSelected) {
            mark(row->getChildByTag(kMarkTag));
            row->setTag(kSelected);
        }
    }
    m_allSelected = true;
}

std::vector<int64_t> SocialLayer::selectedIds() const {
    return std::vector<int64_t>(m_selection.begin(), m_selection.end());
}

// With nothing selected the tap does nothing and the panel stays open. No callback is set, so the
// panel closes without waiting for an answer.
void SocialLayer::sendRequest(engine::Object* sender) {
    if (m_selection.empty()) return;
    SocialSendHeartRequest request;
    RequestValues::fillSendHeart(request, selectedIds());
    if (HttpClient* client = HttpClient::create("sendHeart")) client->send(request);
    dismiss();
    MessageDlg::show("bk_callback.png", ResourceMgr::getText("lbl_send_heart"));
}

void SocialLayer::giftRequest(engine::Object* sender) {
    if (m_selection.empty()) return;
    SocialNeedHelpRequest request;
    RequestValues::fillNeedHelp(request, selectedIds());
    if (HttpClient* client = HttpClient::create("needHelp")) client->send(request);
    dismiss();
    MessageDlg::show("bk_callback.png", ResourceMgr::getText("lbl_get_heart"));
}

// Serves both message views. Unlike the two requests above, it leaves the panel open until the
// answer comes to readSocialMsgResponse.
void SocialLayer::readMsgRequest(engine::Object* sender) {
    if (m_selection.empty()) return;
    HttpClient* client = HttpClient::create("readSocialMsg");
    if (!client) return;
    // Shown only once there is a client, since it is the answer's handler that closes it.
    m_wait = MessageDlg::loading("anim_loading.png");
    SocialReadMsgRequest request;
    RequestValues::fillReadMsg(request, selectedIds());
    client->setCallBackFun(this, &SocialLayer::readSocialMsgResponse);
    client->send(request);
}

void SocialLayer::closeWait() {
    if (!m_wait) return;
    m_wait->dismiss();
    m_wait.reset();
}

void SocialLayer::readSocialMsgResponse(engine::Object* answer) {
    // Runs before the checks below, so the waiting dialog goes away even when the read failed or
    // the panel is closed.
    closeWait();
    auto* read = dynamic_cast<ReadSocialMsgResponse*>(answer);
    // A closed panel (the channel keeps it alive until now) does nothing more; nor does one whose read failed.
    if (status != 1 || !isRunning() || !read) return;
    MessageLayer::holdMessages(read->socialMsg);
    if (const UserInfo* stored = DatabaseDao::getUserInfo(DatabaseDao::getUserId())) {
        // The stored record is const, so the changes are made on a copy and written back as a
        // whole.
        UserInfo profile(*stored);
        // Lives are capped at 5 and the time is kept in milliseconds; the cast comes before the
        // multiplication so that it is done in 64 bits. An answer of 7 stores 5, one of 3 stores
        // 3.
        profile.setLife(std::min(read->life, kMaxLife));
        profile.setUpdateTime(static_cast<int64_t>(std::time(nullptr)) * 1000);
        profile.setCoin(std::max(profile.getCoin(), 0));
        StoreTrouble::guard("storing the lives", [&] { DatabaseDao::setUserInfo(profile); });
    }
    if (m_indicator) m_indicator->resetCount();
    const int mode = m_mode;
    const int life = read->life;
    dismiss();
    const char* text = "lbl_send_heart";
    // Tests the answer's uncapped number: 5 or more reads as full, 4 does not. The requests view
    // keeps the text for sent hearts.
    if (mode == kGifts) text = life > 4 ? "lbl_receive_heart_full" : "lbl_receive_heart";
    MessageDlg::show("bk_callback.png", ResourceMgr::getText(text));
}

void SocialLayer::loadFriendsRequest() {
    HttpClient* client = HttpClient::create("loadFriends");
    if (!client) return;
    m_wait = MessageDlg::loading("anim_loading.png");
    SocialFriendsListRequest request;
    RequestValues::fillFriendsList(request);
    client->setCallBackFun(this, &SocialLayer::loadFriendsResponse);
    client->send(request);
}

void SocialLayer::loadFriendsResponse(engine::Object* answer) {
    closeWait();
}

// Changes the view inside the same panel; m_mode has to be set first because createBox builds from
// it.
void SocialLayer::showGifts(engine::Object* sender) {
    m_mode = kGifts;
    createBox();
}

// Opens the requests view if at least one held message is a request, otherwise the friend list for
// sending lives.
void SocialLayer::helpFriends(engine::Object* sender) {
    const bool asked = std::any_of(MessageLayer::socialMsgs.begin(), MessageLayer::socialMsgs.end(),
                                   [](const SocialMsg& message) { return message.type == kRequestMessage; });
    m_mode = asked ? kRequests : kSendLives;
    createBox();
}
