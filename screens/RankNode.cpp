/*
 * Shows one level's ranking in a dialog: lines with rank, picture, nickname and score, or an
 * invitation to bind an account when the player is not bound. Lists are cached by level in a
 * static map that panels share. A world panel shows the cached list or polls until the server's
 * answer has filled it, while a loser panel merges the player's own result into what is known and
 * shows that at once. Pictures that are not on disk are fetched by the picture component, which a
 * second scheduled check polls.
 */
#include "screens/RankNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "host/platform/SdkService.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/RankMessages.h"
#include "protocol/RequestValues.h"
#include "protocol/SDKHttpCallback.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/ScreenPictures.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/LevelStoreInfo.h"
#include "store/StoreTrouble.h"
#include "store/UserInfo.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/SoundMenu.h"

using engine::Point;

// Outlives the panels: a list fetched by one panel is shown by a later world panel for the same
// level without a new request.
std::map<int, std::vector<RankInfo>> RankNode::mRankInfos;

namespace {
const engine::Color3B kTextColour(255, 127, 0);
constexpr float kTextSize = 30;
// Where a frame waits for its picture: off centre when an unreadable old file was removed, else at the centre.
const Point kWaitWhenUnreadable(0.41f, 0.645f);
const Point kWaitWhenMissing(0.5f, 0.5f);

engine::Label* lineLabel(const std::string& text) {
    return engine::Label::create(text, ResourceMgr::getDefaultTextFont(), kTextSize);
}
}  // namespace

RankNode* RankNode::create(MessageDlg* dialog, int level, int mode) {
    auto* node = new RankNode();
    if (!node->init(dialog, level, mode)) {
        delete node;
        return nullptr;
    }
    // The caller gets no reference of its own; the node has to be added to a parent to stay alive.
    node->autorelease();
    return node;
}

RankNode::~RankNode() {
    // The worker reports into the picture component's shared flags, never into this node.
    unschedule(schedule_selector(RankNode::handleResponse));
    unschedule(schedule_selector(RankNode::checkResourceProgress));
}

bool RankNode::init(MessageDlg* dialog, int level, int mode) {
    if (!engine::Node::init()) return false;
    m_dialog = dialog;
    m_level = level;
    m_mode = mode;
    setContentSize(engine::Size(580, 320));
    // Without a dialog the node only gets its size: no title, no list and no request.
    if (!m_dialog) return true;

    m_dialog->setContent(this);
    addChild(pictureOrBlank(loserMode() ? "tv_loser_top_title.png" : "tv_prop_world_top_title.png"));

    const UserInfo* profile = DatabaseDao::getUserInfo(DatabaseDao::getUserId());
    // A player without a stored profile is treated as not bound and sees the invitation.
    if (!profile || profile->getStatus() != kBoundStatus) {
        showInvitation(0);
        return true;
    }

    showRanking();
    return true;
}

void RankNode::showRanking() {
    auto cached = mRankInfos.find(m_level);
    if (loserMode()) {
        // Without a known list the answer to this panel's request is dropped, so there is nothing to wait for: the
        // player's own line shows at once, and the cache stays empty for a world panel to fill.
        const std::vector<RankInfo> known = cached != mRankInfos.end() ? cached->second : std::vector<RankInfo>();
        std::vector<RankInfo> merged = mergeOwnEntry(known, ownEntry());
        // Only an existing entry is updated. A new one would hold nothing but the player's own
        // line, and a world panel would take it for the server's list and never ask.
        if (cached != mRankInfos.end()) cached->second = merged;
        createNode(std::move(merged));
        sendRequest();
        return;
    }
    if (cached == mRankInfos.end()) {
        waitForList();
        return;
    }
    // A cached list is shown as it is, even when empty, and no request is sent.
    createNode(cached->second);
}

void RankNode::waitForList() {
    engine::Sprite* waiting = waitingIndicator();
    waiting->setPosition(Point(0, -160));
    // The indicator and the invitation share this tag, so the code that shows a list can remove
    // either without knowing which is up.
    addChild(waiting, 0, kPlaceholderTag);
    // The answer's callback only records the result; this poll, every 0.1 s, does the change on
    // screen.
    schedule(schedule_selector(RankNode::handleResponse), 0.1f);
    sendRequest();
}

void RankNode::showInvitation(int z) {
    engine::Sprite* invitation = pictureOrBlank("bangdingguanggao.png");
    invitation->setPosition(Point(0, -165));
    addChild(invitation, z, kPlaceholderTag);
    engine::MenuItemImage* bind =
        engine::MenuItemImage::create("tv_qq_bt.png", "tv_qq_bt.png", this, menu_selector(RankNode::bindQQ));
    if (!bind) return;  // the texture cache has logged the missing picture
    plainWhenMissing(bind);
    SoundMenu* menu = SoundMenu::createWithItems({bind});
    menu->setPosition(LayoutUtil::pointOfNode(invitation, 0.5f, 0.3f));
    invitation->addChild(menu, z);
}

RankInfo RankNode::ownEntry() const {
    const int64_t me = DatabaseDao::getUserId();
    RankInfo own;
    // Only a placeholder: mergeOwnEntry numbers the lines by their place after sorting.
    own.rank = 0;
    // Each row is looked up on its own, so a missing one leaves just its own field at the default
    // and the player still gets a line.
    StoreTrouble::guard("reading the player's result", [&] {
        if (const FriendList* row = DatabaseDao::getFriend(me)) own.figureUrl = row->getFigureUrl();
        if (const UserInfo* profile = DatabaseDao::getUserInfo(me)) own.nickname = profile->getNickname();
        if (const LevelStoreInfo* result = DatabaseDao::getLevelStoreInfo(m_level)) own.score = result->getScore();
    });
    return own;
}

// Sorts the player's entry into the known list, drops repeats and numbers what is left. For the
// sorted names A, Me, B, Me, if all four are walked, the result is A 1, Me 2, B 3: the second Me
// is skipped and uses up no rank.
std::vector<RankInfo> RankNode::mergeOwnEntry(const std::vector<RankInfo>& known, const RankInfo& own) {
    std::vector<RankInfo> sorted = known;
    sorted.push_back(own);
    // The own entry was added last and the sort is stable, so it comes after known entries that
    // Compare treats as equal.
    std::stable_sort(sorted.begin(), sorted.end(), Compare);
    std::vector<RankInfo> merged;
    int rank = 1;
    // One more than the panel shows, because the player may already be in the known list: with
    // that repeat skipped, enough entries remain to fill the lines. With no repeat, the extra one
    // is cut off below.
    const size_t walked = std::min<size_t>(kLoserLines + 1, sorted.size());
    for (size_t i = 0; i < walked; ++i) {
        // The first of two matching entries in sorted order is kept, so when the player's old and
        // new results both appear, Compare decides which one shows.
        if (exsit(merged, sorted[i].figureUrl, sorted[i].nickname)) continue;
        merged.push_back(sorted[i]);
        merged.back().rank = rank++;
    }
    if (merged.size() > kLoserLines) merged.resize(kLoserLines);
    return merged;
}

bool RankNode::exsit(const std::vector<RankInfo>& list, const std::string& figureUrl, const std::string& nickname) {
    return std::any_of(list.begin(), list.end(), [&](const RankInfo& entry) {
        // Empty fields never match; otherwise two players without a nickname or picture would
        // count as the same one and the second would vanish.
        return (!nickname.empty() && entry.nickname == nickname) ||
               (!figureUrl.empty() && entry.figureUrl == figureUrl);
    });
}

void RankNode::bindQQ(engine::Object* sender) {
    // The target is set before the login starts, so that the binding answer finds this panel.
    SDKHttpCallback::setupTarget(this, &RankNode::bindQQCallback);
    SdkService::shared()->login(-1);  // -1: the binding answer comes to the native listener, not to a script
}

void RankNode::bindQQCallback(engine::Object* response) {
    auto* answer = dynamic_cast<BindingResponse*>(response);
    // A failed or foreign answer leaves the invitation up, so the player can try again.
    if (!answer || answer->resCode != "OK") return;
    removeChildByTag(kPlaceholderTag, true);
    // The bound player's friends are new, so a world panel waits for the server's list and shows it at once.
    if (loserMode())
        showRanking();
    else
        waitForList();
}

void RankNode::shareQQ(engine::Object* sender) {
    SdkService::shared()->inviteFriends();
}

void RankNode::sendRequest() {
    RankRequest request;
    RequestValues::fillRank(request, m_level);
    HttpClient* client = HttpClient::create("rank");
    if (!client) return;
    // A loser panel sends the request without a callback, so its answer changes neither the cache
    // nor the panel.
    if (!loserMode()) client->setCallBackFun(this, &RankNode::rankResponse);
    client->send(request);
}

// Each answer decides for itself: after a failed one, a bind from the invitation asks again and its list shows.
void RankNode::rankResponse(engine::Object* response) {
    auto* answer = dynamic_cast<RankResponse*>(response);
    if (answer) {
        // Entries are copied by value, so the cache does not depend on the answer object once this
        // callback is over; null entries are left out.
        std::vector<RankInfo> list;
        for (const RankInfo* entry : answer->rankInfos)
            if (entry) list.push_back(*entry);
        // An empty list is stored too and counts as known; panels then show just the invite button
        // instead of asking again.
        mRankInfos[m_level] = std::move(list);
    }
    m_responseFailed = !answer;
    m_responseArrived = true;
}

void RankNode::handleResponse(float dt) {
    if (!m_responseArrived) return;
    unschedule(schedule_selector(RankNode::handleResponse));
    // Cleared so that a later waitForList, after a bind, waits for its own answer and not for this
    // one.
    m_responseArrived = false;
    removeChildByTag(kPlaceholderTag, true);
    if (m_responseFailed) {
        // Replaces the indicator after a failed answer; binding from this invitation leads to a
        // new request.
        showInvitation(200);
        return;
    }
    // rankResponse has just stored this level's list, so the lookup finds it and does not create
    // an empty one.
    createNode(mRankInfos[m_level]);
}

void RankNode::createNode(std::vector<RankInfo> list) {
    // The first line sits at kLineTop and each further one kLineStep lower: the third is at
    // kLineTop - 2 * kLineStep. After the loop y is the place of the next free line.
    float y = kLineTop;
    for (const RankInfo& entry : list) {
        engine::Sprite* line = pictureOrBlank("tv_prop_play_bt_bg.png");
        line->setPosition(Point(0, y));
        addChild(line);

        engine::Label* rank = lineLabel(std::to_string(entry.rank));
        rank->setColor(kTextColour);
        rank->setPosition(LayoutUtil::pointOfNode(line, 0.08f, 0.5f));
        line->addChild(rank);

        engine::Sprite* frame = pictureOrBlank("morentouxiang.png");
        frame->setPosition(LayoutUtil::pointOfNode(line, 0.2f, 0.5f));
        line->addChild(frame);
        // A picture on disk appears at once; otherwise the frame is queued in m_pictures and shows
        // the default picture until the download ends.
        m_pictures.showOrWait(frame, entry.figureUrl, kWaitWhenUnreadable, kWaitWhenMissing);

        engine::Label* nickname =
            engine::Label::create(entry.nickname, ResourceMgr::getDefaultTextFont(), kTextSize, engine::Size(200, 40),
                                  engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        nickname->setColor(kTextColour);
        nickname->setAnchorPoint(Point(0, 0.5f));
        nickname->setPosition(LayoutUtil::pointOfNode(line, 0.3f, 0.5f));
        line->addChild(nickname);

        engine::Label* score = engine::Label::create(std::to_string(entry.score), ResourceMgr::getDefaultTextFont(),
                                                     kTextSize, engine::Size(), engine::TextHAlignment::Right);
        score->setColor(kTextColour);
        // Anchored at its right edge, so longer scores grow to the left and the column stays
        // aligned.
        score->setAnchorPoint(Point(1, 0.5f));
        score->setPosition(LayoutUtil::pointOfNode(line, 0.95f, 0.5f));
        line->addChild(score);
        y -= kLineStep;
    }
    // Started after the loop because the worker gets a copy of the addresses queued so far. If
    // every picture was on disk, its list is empty and the check soon ends itself.
    if (!list.empty()) startLoadResource();
    // Lists of none, one or two lines leave room for the button, which takes the place of the next
    // line.
    if (list.size() <= 2) addInviteButton(y);
}

void RankNode::addInviteButton(float y) {
    engine::MenuItemImage* invite = engine::MenuItemImage::create(
        "yaoqinggengduohaoyou.png", "yaoqinggengduohaoyou.png", this, menu_selector(RankNode::shareQQ));
    if (!invite) return;
    plainWhenMissing(invite);
    SoundMenu* menu = SoundMenu::createWithItems({invite});
    menu->setPosition(Point(0, y));
    addChild(menu);
}

void RankNode::startLoadResource() {
    schedule(schedule_selector(RankNode::checkResourceProgress), 0.1f);
    m_pictures.start();
}

void RankNode::checkResourceProgress(float dt) {
    // The check returns true once the worker has gone through its list, even if downloads failed,
    // so the polling always stops with the worker.
    if (m_pictures.check()) unschedule(schedule_selector(RankNode::checkResourceProgress));
}
