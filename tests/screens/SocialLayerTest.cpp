/*
 * Drives the social panel and the message indicator that opens it through real button presses,
 * then checks the rows, selection, requests sent, stored profile and toasts that result. The
 * scripted cases set the server's answers first, build an indicator or a panel on the scene, press
 * items and step frames until the effect shows. The last case swaps the scripted server for an
 * in-process devserver and plays two players in turn. The pending messages and the panel's open
 * flag are static members of the layers, so they outlive a single panel and are reset before each
 * case.
 */
#include "screens/SocialLayer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "screens/MessageLayer.h"
#include "tests/screens/SocialFixture.h"
#include "tests/support/InProcessDevServer.h"
#include "toolkit/MenuX.h"

using namespace engine;

namespace {

// The two fields of a social message that the cases vary; messagesJson fills in the rest. Type 2
// is a gift and type 1 a request, as the gifts view lists only the former.
struct Message {
    int64_t id;
    int type;
};

class SocialPanelTest : public SocialTest {
protected:
    // Both values are static, so what an earlier case left there would otherwise decide the view,
    // the badge and the row count of the next one.
    void SetUp() override {
        SocialTest::SetUp();
        MessageLayer::socialMsgs.clear();
        SocialLayer::status = 0;
    }

    // Builds the server's JSON array by hand, with a comma before each entry but the first, so an
    // empty vector gives "[]". The sender is fixed at 7, the receiver 42 equals kMe, and the name
    // is "f" plus the id.
    static std::string messagesJson(const std::vector<Message>& messages) {
        std::string list;
        for (const Message& m : messages)
            list += (list.empty() ? "" : ",") + std::string(R"({"msgId":)") + std::to_string(m.id) +
                    R"(,"rid":7,"toid":42,"content":"","createTime":0,"type":)" + std::to_string(m.type) +
                    R"(,"name":"f)" + std::to_string(m.id) + R"(","figureUrl":""})";
        return "[" + list + "]";
    }
    // An indicator on the scene once the server's messages have reached its badge.
    MessageLayer* indicatorWith(const std::vector<Message>& messages) {
        // The answer has to be in place before the indicator exists, because creating the
        // indicator is what sends the loadSocialMsg request.
        answer("loadSocialMsg", R"({"socialMsg":)" + messagesJson(messages) + "}");
        // Cases call this helper several times against one server, so the wait below counts from
        // the hits already made instead of being met by an older request.
        const int asked = server.hitCount(path("loadSocialMsg"));
        MessageLayer* indicator = MessageLayer::create(scene);
        EXPECT_TRUE(server.waitForHits(path("loadSocialMsg"), asked + 1));
        // A hit only shows that the request arrived. The answer still has to travel back and be
        // taken over on the test clock, which runUntil moves forward.
        EXPECT_TRUE(runUntil([&] { return MessageLayer::socialMsgs.size() == messages.size(); }));
        frames(12);  // the poll puts the badge on
        return indicator;
    }
    // Finds the panel that hangs on the running scene, or null. Callers also use the null as the
    // sign that a panel has closed.
    static SocialLayer* panel() {
        for (Node* child : director()->getRunningScene()->getChildren())
            if (auto* found = dynamic_cast<SocialLayer*>(child); found && found->getParent()) return found;
        return nullptr;
    }
    // Lists the ids in the order of getRows, so a comparison checks the sorting as well as the
    // content. An id is a friend's uid or a message's id, depending on the view.
    static std::vector<int32_t> rowIds(SocialLayer* panel) {
        std::vector<int32_t> ids;
        for (const auto& row : panel->getRows()) ids.push_back(panel->idOf(row.get()));
        return ids;
    }
    // The box's menus: the bottom row is the one below the box.
    static MenuItem* bottomItem(SocialLayer* panel, unsigned index) {
        // The bottom menu is recognised by its negative y inside the box. Index 0 is the close
        // item and index 1 the view's action; at() throws if the menu has fewer items.
        for (Node* child : panel->getBox()->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child); menu && menu->getPosition().y < 0)
                return static_cast<MenuItem*>(menu->getChildren().at(index));
        return nullptr;
    }
    static MenuItem* actionItem(SocialLayer* panel) { return bottomItem(panel, 1); }
    // The switch between helping friends and gifts is alone in its menu, which tells it apart from
    // the bottom menu with its two or more items.
    static MenuItem* sideItem(SocialLayer* panel) {
        for (Node* child : panel->getBox()->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child); menu && menu->getChildrenCount() == 1)
                return static_cast<MenuItem*>(menu->getChildren().at(0));
        return nullptr;
    }
    // Accepts null, so a node that lacks the looked-up child counts as unmarked instead of
    // crashing the case.
    static bool marked(Node* node) { return node && node->getChildByTag(SocialLayer::kMarkTag); }
    // The mark tag is used on two levels: the row's child with that tag is the holder, and the
    // mark is the holder's own child with the same tag. Asking marked(row) would find the holder
    // and be true even for an unselected row.
    static bool rowMarked(const Ref<MenuItem>& row) { return marked(row->getChildByTag(SocialLayer::kMarkTag)); }
    // Rows hang in the list as MenuX nodes, so a child of another kind is taken for the notice
    // bar.
    static bool hasNoticeBar(SocialLayer* panel) {
        for (Node* child : panel->getListContent()->getChildren())
            if (!dynamic_cast<MenuX*>(child)) return true;
        return false;
    }
    // The uids run 1, 2, 3 while the levels run 1, 9, 5, so sorting by level gives 2, 3, 1 and
    // cannot be confused with the order of insertion or of uid. The player's level 20 would put
    // that row first if it were listed.
    static void threeFriends() {
        storeFriend(1, "low", 1);
        storeFriend(2, "high", 9);
        storeFriend(3, "mid", 5);
        storeFriend(kMe, "me", 20);  // the player's own row is never listed
    }
};

TEST_F(SocialPanelTest, TheMessageButtonOpensTheViewTheMessagesCallFor) {
    struct Case {
        const char* name;
        std::vector<Message> messages;
        int mode;
        const char* count;  // the badge's number, or none
        float badgeScale;
        size_t rows;
    };
    std::vector<Message> requests;
    for (int i = 1; i <= 12; ++i) requests.push_back({i, SocialLayer::kRequestMessage});
    // Gifts win over requests when both are pending. The badge counts every message while the view
    // lists its own kind: one request and one gift give "2" on the badge but one row. Two digits,
    // as in "12", widen the badge to 1.8.
    const std::vector<Case> cases = {
        {"no messages, no friends", {}, SocialLayer::kSendLives, nullptr, 0, 0},
        {"requests only", requests, SocialLayer::kRequests, "12", 1.8f, 12},
        {"a gift among requests", {{1, 1}, {2, 2}}, SocialLayer::kGifts, "2", 1.0f, 1},
    };
    for (const Case& c : cases) {
        MessageLayer* indicator = indicatorWith(c.messages);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->getTag(), MessageLayer::kTag);
        Node* badge = indicator->getMessageButton()->getChildByTag(MessageLayer::kBadgeTag);
        // A null count means that no badge may exist at all, so both directions are checked before
        // the badge is used.
        ASSERT_EQ(badge != nullptr, c.count != nullptr) << c.name;
        if (badge) {
            EXPECT_EQ(indicator->getCountLabel()->getString(), c.count) << c.name;
            EXPECT_FLOAT_EQ(badge->getScaleX(), c.badgeScale) << c.name;
            // The label inherits the badge's scale, so it must carry the inverse to keep its
            // digits undistorted: 1 / 1.8 is about 0.556 for "12", and 1 for a single digit.
            EXPECT_FLOAT_EQ(indicator->getCountLabel()->getScaleX() * c.badgeScale, 1) << c.name;
            // The digits sit at the badge's centre as the screen shows it.
            EXPECT_NEAR(indicator->getCountLabel()->getPosition().x * c.badgeScale, badge->boundingBox().size.width / 2,
                        0.01f)
                << c.name;
        }
        indicator->getMessageButton()->activate();
        SocialLayer* opened = panel();
        ASSERT_NE(opened, nullptr) << c.name;
        EXPECT_EQ(opened->getMode(), c.mode) << c.name;
        EXPECT_EQ(opened->getRows().size(), c.rows) << c.name;
        EXPECT_EQ(hasNoticeBar(opened), c.rows > 0) << c.name;
        // The flag is 1 while a panel is open and must return to 0 on dismissal.
        EXPECT_EQ(SocialLayer::status, 1);
        opened->dismiss();
        EXPECT_EQ(SocialLayer::status, 0);
        // Each round builds its own indicator; one left on the scene would stay beside the next.
        indicator->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(sent("loadSocialMsg").back()["rid"].asInt64(), kMe);
}

TEST_F(SocialPanelTest, GiftsAreSelectedFromTheStartAndAcceptedAtOnce) {
    struct Case {
        int life;
        int stored;
        const char* toast;
    };
    // Five lives is the most that gets stored: an answer of 7 is kept as 5 with the "full" toast,
    // while 4 is kept as it is with "received".
    for (const Case c : {Case{7, 5, "full"}, Case{4, 4, "received"}}) {
        // The coin count starts at -2 so that the check after accepting can show that it reads
        // back as 0.
        storeMe(106, "me", 3, -2);
        MessageLayer* indicator = indicatorWith({{11, 2}, {12, 2}, {13, 2}, {20, 1}});
        // The read answer carries the messages that remain. With only request 20 left, the badge
        // must drop from 4 to 1 without another load.
        answer("readSocialMsg",
               R"({"life":)" + std::to_string(c.life) + R"(,"socialMsg":)" + messagesJson({{20, 1}}) + "}");
        indicator->getMessageButton()->activate();
        SocialLayer* gifts = panel();
        ASSERT_EQ(gifts->getMode(), SocialLayer::kGifts);
        EXPECT_EQ(gifts->getSelection(), (std::vector<int32_t>{11, 12, 13}));
        // Gifts are taken all together, so their rows are disabled and a tap cannot thin out the
        // selection.
        for (const auto& row : gifts->getRows()) EXPECT_FALSE(row->isEnabled());

        actionItem(gifts)->activate();
        EXPECT_EQ(dialogs().size(), 1u);  // the wait
        ASSERT_TRUE(runUntil([] { return panel() == nullptr; }));
        EXPECT_EQ(DatabaseDao::getUserInfo(kMe)->getLife(), c.stored);
        EXPECT_EQ(DatabaseDao::getUserInfo(kMe)->getCoin(), 0);
        // toasts() gathers the texts of all open dialogs, so the equality also rules out a second
        // message beside the expected one.
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        EXPECT_EQ(indicator->getCountLabel()->getString(), "1");
        EXPECT_FLOAT_EQ(indicator->getMessageButton()->getChildByTag(MessageLayer::kBadgeTag)->getScaleX(), 1.0f);
        const Json::Value read = sent("readSocialMsg").back();
        EXPECT_EQ(read["rid"].asInt64(), kMe);
        ASSERT_EQ(read["msgIds"].size(), 3u);
        EXPECT_EQ(read["msgIds"][2].asInt(), 13);
        EXPECT_EQ(SocialLayer::status, 0);
        indicator->removeFromParentAndCleanup(true);
        // The next round expects exactly one dialog, the wait, right after its press; a toast
        // still showing would be counted too.
        frames(120);  // the toast goes
    }
}

TEST_F(SocialPanelTest, SwitchingViewsListsEachFriendOnceHighestLevelFirst) {
    threeFriends();
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kSendLives);
    const std::vector<int32_t> byLevel = {2, 3, 1};
    EXPECT_EQ(rowIds(social), byLevel);
    // Going through the switch twice shows that a rebuilt list replaces the old one; appended
    // leftovers would show as repeated ids or as more than four children.
    for (int round = 0; round < 2; ++round) {
        sideItem(social)->activate();  // the gifts
        EXPECT_EQ(social->getMode(), SocialLayer::kGifts);
        EXPECT_TRUE(social->getRows().empty());
        sideItem(social)->activate();  // back to helping friends: nobody asked, so send lives
        EXPECT_EQ(social->getMode(), SocialLayer::kSendLives);
        EXPECT_EQ(rowIds(social), byLevel);
        EXPECT_EQ(social->getListContent()->getChildrenCount(), 4u);  // the notice bar and three rows
    }
    // The short list starts at the top of the view, in sight.
    ScrollView* view = nullptr;
    for (Node* child : social->getBox()->getChildren())
        if (auto* found = dynamic_cast<ScrollView*>(child)) view = found;
    ASSERT_NE(view, nullptr);
    // The view's edges and the rows' centres have different parents, so both are brought into
    // world coordinates before they are compared.
    const Point viewBottom = view->convertToWorldSpace(Point(0, 0));
    const Point viewTop = view->convertToWorldSpace(Point(0, view->getViewSize().height));
    float highest = 0;
    for (const auto& row : social->getRows()) {
        const float y = row->convertToWorldSpace(Point(0, row->getContentSize().height / 2)).y;
        EXPECT_GT(y, viewBottom.y);
        EXPECT_LT(y, viewTop.y);
        highest = std::max(highest, y);
    }
    // Being in sight is not enough, since a short list could also rest at the bottom. The highest
    // row has to lie within two row steps of the view's top edge.
    EXPECT_GT(highest, viewTop.y - 2 * SocialLayer::kRowStep);
}

// The list area is taller than the view that shows it: a row scrolled into the strip above or below the view is
// out of sight and must not take a tap there, while its visible part does.
TEST_F(SocialPanelTest, OnlyTheVisibleWindowOfTheListTakesTaps) {
    // Levels fall from 29 to 18 as the uid rises from 1 to 12, so the list sorted by level has the
    // friends in uid order and is long enough to scroll.
    for (int uid = 1; uid <= 12; ++uid) storeFriend(uid, "f" + std::to_string(uid), 30 - uid);
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kAskLives);
    frames(30);  // the pop-in is over
    ScrollView* view = nullptr;
    for (Node* child : social->getBox()->getChildren())
        if (auto* found = dynamic_cast<ScrollView*>(child)) view = found;
    ASSERT_NE(view, nullptr);
    const Rect window = view->getViewRect();
    const Rect box = social->getBox()->boundingBox();
    const float areaTop = box.origin.y + box.size.height * 0.9f;
    // Without a real strip on either side the two "not taken" cases would tap outside the list
    // area and prove nothing, so the layout is checked first.
    ASSERT_GT(areaTop - window.getMaxY(), 40);       // a strip above the view still inside the list area
    ASSERT_GT(window.getMinY() - box.origin.y, 10);  // and one below it

    const auto& rows = social->getRows();
    struct Case {
        const char* name;
        size_t row;
        float y;  // where the row's centre is scrolled to and tapped
        bool taken;
    };
    // The selection is not cleared between the rounds, so the one case whose tap is taken has to
    // come last.
    const std::vector<Case> cases = {
        {"above the view", 0, (window.getMaxY() + areaTop) / 2, false},
        {"below the view", 6, (box.origin.y + window.getMinY()) / 2, false},
        {"in sight", 6, window.getMidY(), true},
    };
    for (const Case& c : cases) {
        const Ref<MenuItem>& row = rows[c.row];
        // Moves the content by the distance still missing: a centre at 300 with a target of 420
        // shifts the offset by 120. The check that follows makes sure the row really got there.
        view->setContentOffset(view->getContentOffset() + Point(0, c.y - centreOf(row.get()).y));
        ASSERT_NEAR(centreOf(row.get()).y, c.y, 0.01f) << c.name;
        // The tap is given as a point, where activate() on the item would leave the question of
        // the visible window out altogether.
        tap(centreOf(row.get()));
        EXPECT_EQ(social->getSelection().size(), c.taken ? 1u : 0u) << c.name;
    }
}

// A view number the panel does not have opens nothing and sends nothing.
TEST_F(SocialPanelTest, AnUnknownViewNumberGivesNoPanel) {
    threeFriends();
    // A gift and three friends are at hand, so a panel opened by mistake would have something to
    // list and to send.
    MessageLayer::socialMsgs.resize(1);
    MessageLayer::socialMsgs[0].msgId = 30;
    MessageLayer::socialMsgs[0].type = SocialLayer::kGiftMessage;
    for (int mode : {-1, 4, 9}) {
        EXPECT_EQ(SocialLayer::create(scene, mode), nullptr) << mode;
        EXPECT_EQ(panel(), nullptr) << mode;
        EXPECT_EQ(SocialLayer::status, 0) << mode;
    }
    // Gives a request that was wrongly started time to reach the server before the count is read.
    frames(30);
    EXPECT_EQ(server.hitCount(path("readSocialMsg")), 0);
}

TEST_F(SocialPanelTest, EveryRowGetsItsFriendsPictureAlsoWhenTwoShareAnAddress) {
    // The query makes a second address out of the same path. The server counts by path, so three
    // friends with two distinct addresses must give two hits.
    const std::string shared = server.url() + "pics/a.png", other = server.url() + "pics/a.png?other";
    storeFriend(1, "one", 3, shared);
    storeFriend(2, "two", 2, shared);
    storeFriend(3, "three", 1, other);
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kAskLives);
    // The panel unschedules its progress check once the pictures are settled, which serves here as
    // the end of loading.
    ASSERT_TRUE(runUntil([&] { return !social->isScheduled(schedule_selector(SocialLayer::checkResourceProgress)); }));
    ASSERT_EQ(social->getRows().size(), 3u);
    for (const auto& row : social->getRows()) {
        Node* frame = nullptr;
        // Singles out the picture frame among the row's sprites: the mark holder is skipped by
        // tag, labels by type, and the width of 64 matches the square images that the fixture
        // writes.
        for (Node* child : row->getChildren())
            if (child->getTag() != SocialLayer::kMarkTag && dynamic_cast<Sprite*>(child) &&
                !dynamic_cast<Label*>(child) && child->getContentSize().width == 64)
                frame = child;
        ASSERT_NE(frame, nullptr);
        // The waiting sign must be gone and the picture be the frame's only child, so a picture is
        // neither missing nor added twice when two rows share one download.
        EXPECT_EQ(frame->getChildByTag(PictureDownload::kWaitingTag), nullptr) << social->idOf(row.get());
        ASSERT_EQ(frame->getChildrenCount(), 1u) << social->idOf(row.get());
        Node* picture = frame->getChildren().at(0);
        // The served picture is 40 by 20, so a height of 58 shows that it was scaled by 2.9 to fit
        // into the 64 high frame.
        EXPECT_FLOAT_EQ(picture->boundingBox().size.height, 58);
        EXPECT_EQ(picture->getPosition(), Point(32, 32));  // the frame's centre
    }
    EXPECT_EQ(server.hitCount("/pics/a.png"), 2);  // each address once
}

TEST_F(SocialPanelTest, RowsAndTheSelectAllSwitchKeepTheSelectionAndTheMarksTogether) {
    threeFriends();
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kAskLives);
    const auto& rows = social->getRows();
    // rows[1] is friend 3, the one of middle level, so picking it first gives an order that
    // differs from the list's.
    social->checkFriend(rows[1].get());
    EXPECT_EQ(social->getSelection(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(rowMarked(rows[1]));

    social->selectAll(nullptr);
    // Selecting all gives the order of the list, 2, 3, 1: the earlier pick of 3 is neither
    // repeated nor kept in front.
    EXPECT_EQ(social->getSelection(), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_TRUE(marked(social->getSelectAllItem()));
    for (const auto& row : rows) EXPECT_TRUE(rowMarked(row));

    // With everything selected, the same call works the other way and clears the selection and
    // every mark.
    social->selectAll(nullptr);
    EXPECT_TRUE(social->getSelection().empty());
    EXPECT_FALSE(marked(social->getSelectAllItem()));
    for (const auto& row : rows) EXPECT_FALSE(rowMarked(row));

    // Taking one row out of a full selection turns the switch off, so its next press selects all again.
    social->selectAll(nullptr);
    // Pressing a selected row takes it out and leaves the others in order, here 3 and 1.
    social->checkFriend(rows[0].get());
    EXPECT_EQ(social->getSelection(), (std::vector<int32_t>{3, 1}));
    EXPECT_FALSE(marked(social->getSelectAllItem()));
    social->selectAll(nullptr);
    EXPECT_EQ(social->getSelection(), (std::vector<int32_t>{2, 3, 1}));
}

TEST_F(SocialPanelTest, ActionsNeedASelectionAndThenCloseThePanelWithAToast) {
    struct Case {
        int mode;
        const char* request;
        const char* toast;
    };
    threeFriends();
    MessageLayer::socialMsgs.resize(1);
    MessageLayer::socialMsgs[0].msgId = 30;
    MessageLayer::socialMsgs[0].type = SocialLayer::kRequestMessage;
    answer("readSocialMsg", R"({"life":3,"socialMsg":[]})");
    // Only readSocialMsg has a scripted answer. Asking for and sending lives must close the panel
    // and show the toast without one.
    for (const Case c :
         {Case{SocialLayer::kAskLives, "needHelp", "asked"}, Case{SocialLayer::kSendLives, "sendHeart", "sent"},
          Case{SocialLayer::kRequests, "readSocialMsg", "sent"}}) {
        SocialLayer* social = SocialLayer::create(scene, c.mode);
        // The first press comes with nothing selected: the panel has to stay, with no wait and no
        // toast.
        actionItem(social)->activate();
        frames(30);
        EXPECT_EQ(panel(), social) << c.request;
        EXPECT_TRUE(dialogs().empty()) << c.request;

        social->checkFriend(social->getRows()[0].get());
        actionItem(social)->activate();
        ASSERT_TRUE(runUntil([] { return panel() == nullptr; })) << c.request;
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast})) << c.request;
        // The panel may be gone before the request has reached the server, so the arrival is
        // awaited before the body is read.
        ASSERT_TRUE(server.waitForHits(path(c.request), 1)) << c.request;
        const Json::Value request = sent(c.request).back();
        // Requests are answered by message id, the other two views name friends. The first row is
        // message 30 in the former and friend 2, the highest level, in the latter.
        const char* ids = c.mode == SocialLayer::kRequests ? "msgIds" : "toids";
        EXPECT_EQ(request[ids][0].asInt(), c.mode == SocialLayer::kRequests ? 30 : 2) << c.request;
        // The next round checks that no dialog is open after its empty press, which a lingering
        // toast would spoil.
        frames(120);  // the toast goes
    }
}

TEST_F(SocialPanelTest, AReadAnswerAfterThePanelClosedOnlyClosesTheWait) {
    storeMe(106, "me", 2);
    MessageLayer::socialMsgs.resize(1);
    MessageLayer::socialMsgs[0].msgId = 30;
    MessageLayer::socialMsgs[0].type = SocialLayer::kRequestMessage;
    answer("readSocialMsg", R"({"life":5,"socialMsg":[]})");
    // The hold must be set before the press. The request then arrives while its answer stays back,
    // which leaves a window for closing the panel in between.
    server.hold(path("readSocialMsg"));
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kRequests);
    social->checkFriend(social->getRows()[0].get());
    actionItem(social)->activate();
    ASSERT_TRUE(server.waitForHits(path("readSocialMsg"), 1));
    bottomItem(social, 0)->activate();  // close
    EXPECT_EQ(panel(), nullptr);
    // The wait belongs to the pending request and not to the panel, so it outlives the close and
    // goes only with the answer.
    EXPECT_EQ(dialogs().size(), 1u);
    server.release(path("readSocialMsg"));
    ASSERT_TRUE(runUntil([this] { return dialogs().empty(); }));
    // The late answer offers 5 lives and an empty message list; neither may be taken over, so the
    // stored 2 and message 30 stay.
    EXPECT_EQ(DatabaseDao::getUserInfo(kMe)->getLife(), 2);
    EXPECT_EQ(MessageLayer::socialMsgs.size(), 1u);
}

// Two players of one devserver: a life sent by the first arrives at the second, who accepts it.
class DevServerHeartsTest : public SocialPanelTest {
protected:
    void SetUp() override {
        // The base has to run first: it creates dataDir and points TOVA_SERVER at the scripted
        // server, which is replaced below once the devserver has its port.
        SocialPanelTest::SetUp();
        // A fatal failure in the helper would otherwise only end the helper; the macro ends SetUp
        // too, before the port of a server that never started is read.
        ASSERT_NO_FATAL_FAILURE(startDevServer(devServer, dataDir + "devserver"));
        ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(devServer->port()) + "/tova/").c_str(), 1);
    }
    void TearDown() override {
        // The game's exchanges are stopped before the server they talk to is destroyed, and the
        // base removes the data directory only after both.
        engine::HttpService::shared().shutdown();
        devServer.reset();
        SocialPanelTest::TearDown();
    }
    // A device's login with its role's id (0 for a new one) and lives, which the server takes: the role's id.
    int64_t login(const std::string& device, int64_t id = 0, int life = 0) {
        Json::Value role;
        role["id"] = Json::Int64(id);
        for (const char* key : {"status", "gender", "coin", "payTimes", "targetTime", "updateTime"}) role[key] = 0;
        role["life"] = life;
        for (const char* key : {"nickname", "area", "figureUrl"}) role[key] = "";
        role["money"] = 0.0;
        Json::Value request;
        request["type"] = 100;
        for (const char* key : {"clientId", "token", "deviceId"}) request[key] = device;
        request["version"] = "1.22";
        request["channel"] = "Official_and";
        request["platform"] = "android";
        request["packageName"] = "com.vantu.zorbi";
        request["nickName"] = "";
        request["role"] = role;
        for (const char* key : {"levelStores", "badgeStores", "propStores"}) request[key] = Json::nullValue;
        // The login goes straight to the devserver with a blocking client of its own, so it needs
        // no frames and leaves the game's request queue alone.
        httplib::Client client("127.0.0.1", devServer->port());
        auto result = client.Post("/tova/login.action", Json::FastWriter().write(request), "application/json");
        EXPECT_TRUE(result);
        Json::Value answer;
        if (result) Json::Reader().parse(result->body, answer);
        // After a failed post the answer is a null value, whose missing members read as 0, so the
        // caller's check for an id above 0 fails instead of the lookup crashing.
        return answer["loginResponse"]["role"]["id"].asInt64();
    }
    // Turns the local game into another player by switching the user id and storing a bound
    // profile for it. One process can thus play the sender and then the receiver.
    static void become(int64_t id, int life) {
        DatabaseDao::setUserId(id);
        UserInfo profile;
        profile.setId(id);
        profile.setStatus(106);
        profile.setLife(life);
        DatabaseDao::setUserInfo(profile);
    }

    std::unique_ptr<devserver::DevServer> devServer;
};

TEST_F(DevServerHeartsTest, ALifeSentByOnePlayerArrivesAtTheOtherAndIsAccepted) {
    const int64_t sender = login("aa:00:00:00:00:01");
    const int64_t receiver = login("aa:00:00:00:00:02");
    ASSERT_GT(sender, 0);
    ASSERT_GT(receiver, 0);
    become(sender, 5);
    storeFriend(receiver, "receiver", 1);
    SocialLayer* social = SocialLayer::create(scene, SocialLayer::kSendLives);
    const auto& rows = social->getRows();
    // The row is looked up by id instead of by position, so the life goes to the receiver whatever
    // else is listed.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return social->idOf(r.get()) == receiver; });
    ASSERT_NE(row, rows.end());
    social->checkFriend(row->get());
    actionItem(social)->activate();
    EXPECT_EQ(panel(), nullptr);

    become(receiver, 2);
    // The receiver logs in again under the known role id, so that the server also holds 2 lives
    // for it before the gift is accepted.
    login("aa:00:00:00:00:02", receiver, 2);
    // The life goes without an answer: the receiver's indicator asks until it has arrived.
    const auto fromSender = [&] {
        return std::count_if(MessageLayer::socialMsgs.begin(), MessageLayer::socialMsgs.end(), [&](const SocialMsg& m) {
            return m.rid == sender && m.type == SocialLayer::kGiftMessage;
        });
    };
    MessageLayer* indicator = nullptr;
    // Each attempt drops the previous indicator, empties the messages and creates a new one, which
    // asks the server again. An attempt that brings only other messages fails the check, and the
    // next one starts.
    ASSERT_TRUE(runUntil([&] {
        if (indicator) indicator->removeFromParentAndCleanup(true);
        MessageLayer::socialMsgs.clear();
        indicator = MessageLayer::create(scene);
        for (int i = 0; i < 2500 && MessageLayer::socialMsgs.empty(); ++i) {  // up to 5 s on a loaded machine
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return fromSender() == 1;
    }));
    frames(12);
    // The welcome gift of a seeded friend comes with it.
    const auto gifts = std::count_if(MessageLayer::socialMsgs.begin(), MessageLayer::socialMsgs.end(),
                                     [](const SocialMsg& m) { return m.type == SocialLayer::kGiftMessage; });
    indicator->getMessageButton()->activate();
    SocialLayer* accepting = panel();
    ASSERT_NE(accepting, nullptr);
    ASSERT_EQ(accepting->getMode(), SocialLayer::kGifts);
    actionItem(accepting)->activate();
    ASSERT_TRUE(runUntil([] { return panel() == nullptr; }));
    // Each gift adds one life up to the limit of five: with the sender's and one welcome gift, 2
    // becomes 4; with four gifts it would stop at 5.
    EXPECT_EQ(DatabaseDao::getUserInfo(receiver)->getLife(), std::min<int>(5, 2 + static_cast<int>(gifts)));
    EXPECT_EQ(fromSender(), 0);
    EXPECT_FALSE(MessageLayer::receivedHearts());
}

}  // namespace
