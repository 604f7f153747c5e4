/*
 * Tests the ranking panel with a player who is bound to the social platform or not, and with lists
 * from the server or already kept. Status 106 in the profile stands for a bound player; otherwise
 * the panel offers an invitation to bind. A fake server holds, answers or fails the "rank"
 * request, and the panel's lines are read back from its child sprites and compared as values.
 * Lists that have arrived are kept by level in the static RankNode::mRankInfos, so SetUp must
 * clear it, and the tests use it to plant a known list. Binding is played by recording the login
 * request and then calling SDKHttpCallback by hand.
 */
#include "screens/RankNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "host/platform/DesktopJavaSide.h"
#include "protocol/LoginMessages.h"
#include "protocol/SDKHttpCallback.h"
#include "resources/FileUtil.h"
#include "tests/screens/SocialFixture.h"
#include "toolkit/LayoutUtil.h"

using namespace engine;

namespace {

// The social platform's login as the phone's Java side is asked for it.
struct RecordingJavaSide : DesktopJavaSide {
    // Only records the request. The platform's answer never comes by itself, so each test delivers
    // it through SDKHttpCallback, either as a failure or as a success.
    void doLogin(int type, int handler) override { logins.push_back({type, handler}); }
    std::vector<std::pair<int, int>> logins;
};

// One line as the player reads it. The default comparison lets whole panels be checked against a
// list in a single EXPECT_EQ.
struct Line {
    int rank;
    std::string nickname;
    int score;
    bool operator==(const Line&) const = default;
};
// GoogleTest prints values through this operator, so a failed comparison shows the lines and not
// their raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.rank << " " << line.nickname << " " << line.score;
}

RankInfo entry(int rank, const std::string& nickname, int score, const std::string& figureUrl = "") {
    RankInfo info;
    info.rank = rank;
    info.nickname = nickname;
    info.score = score;
    info.figureUrl = figureUrl;
    return info;
}

class RankTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // The kept lists are static and outlive a panel. One left by an earlier test would be
        // shown at once, and the request a test waits for would not be sent.
        RankNode::mRankInfos.clear();
    }
    // A Java side installed by a test is a local of the test body and is already destroyed here,
    // so the pointer to it must be dropped. The callback target goes too, as it may belong to a
    // panel of the test that has just ended.
    void TearDown() override {
        SDKHttpCallback::setupTarget(nullptr, nullptr);
        JavaSide::install(nullptr);
        SocialTest::TearDown();
    }

    static RankNode* open(int level, int mode) {
        MessageDlg* dialog = MessageDlg::create("tv_min_bg.png", "", true, false);
        return RankNode::create(dialog, level, mode);
    }
    // The panel's lines: the line backgrounds, which carry the labels.
    static std::vector<Sprite*> lineSprites(RankNode* node) {
        std::vector<Sprite*> found;
        for (Node* child : node->getChildren())
            if (auto* line = dynamic_cast<Sprite*>(child); line && !texts(line).empty()) found.push_back(line);
        return found;
    }
    static std::vector<Line> lines(RankNode* node) {
        std::vector<Line> found;
        // Relies on the labels being found in the order rank, nickname, score. std::stoi throws if
        // a label does not start with a number, so a changed order fails the test loudly.
        for (Sprite* line : lineSprites(node)) {
            const std::vector<std::string> t = texts(line);  // rank, nickname, score
            found.push_back({std::stoi(t.at(0)), t.at(1), std::stoi(t.at(2))});
        }
        return found;
    }
    static Node* frameOf(Sprite* line) {
        // The first sprite child that is not a label is taken for the picture's frame. Labels are
        // ruled out by their own cast because being a sprite is not enough to tell them apart.
        for (Node* child : line->getChildren())
            if (dynamic_cast<Sprite*>(child) && !dynamic_cast<Label*>(child)) return child;
        return nullptr;
    }
    // The invite button's menu, a direct child of the panel; null when there is none.
    static Menu* inviteMenu(RankNode* node) {
        // Looks at direct children only. The invitation placeholder also contains a menu, but one
        // level deeper, so it is not mistaken for the button.
        for (Node* child : node->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child)) return menu;
        return nullptr;
    }
    static void settle(RankNode* node) {
        ASSERT_TRUE(runUntil([&] { return !node->isScheduled(schedule_selector(RankNode::checkResourceProgress)); }));
    }
    // The JSON is put together as plain text without escaping, so nicknames and addresses must not
    // contain quotes or backslashes. An empty list gives a valid empty array.
    void answerRank(const std::vector<RankInfo>& list) {
        std::string infos;
        for (const RankInfo& info : list)
            infos += (infos.empty() ? "" : ",") + std::string(R"({"rank":)") + std::to_string(info.rank) +
                     R"(,"figureUrl":")" + info.figureUrl + R"(","nickname":")" + info.nickname + R"(","score":)" +
                     std::to_string(info.score) + "}";
        answer("rank", R"({"success":true,"rankInfos":[)" + infos + "]}");
    }
};

TEST_F(RankTest, AnUnboundPlayerSeesTheTitleAndTheInvitationAndNothingIsSent) {
    // With -1 no profile is stored at all, and 100 stores one that is not bound. The panel must
    // treat both alike.
    for (int status : {-1, 100}) {  // -1: no profile at all
        if (status >= 0) storeMe(status);
        RankNode* node = open(1, RankNode::kWorldMode);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->getChildrenCount(), 2u) << status;  // the title and the invitation
        Node* invitation = node->getChildByTag(RankNode::kPlaceholderTag);
        ASSERT_NE(invitation, nullptr);
        EXPECT_EQ(invitation->getPosition(), Point(0, -165));
        EXPECT_NE(dynamic_cast<Menu*>(invitation->getChildren().at(0)), nullptr);
        // Time for a request to go out, so that the zero hits checked at the end mean something.
        frames(30);
    }
    EXPECT_EQ(server.hitCount(path("rank")), 0);
}

TEST_F(RankTest, WorldModeWaitsForTheServersListAndShowsItAgainWithoutAsking) {
    struct Case {
        int entries;
        bool inviteButton;
    };
    storeMe(106);
    for (const Case c : {Case{2, true}, Case{5, false}}) {
        // The number of entries doubles as the level, which gives the two cases separate kept
        // lists. With the same level the second would be served from the first.
        const int level = c.entries;
        std::vector<RankInfo> list;
        for (int i = 0; i < c.entries; ++i) list.push_back(entry(i + 1, "p" + std::to_string(i), 1000 - 100 * i));
        answerRank(list);
        // The answer is held back before the panel opens, otherwise it could arrive before the
        // waiting indicator has been looked at.
        server.hold(path("rank"));
        RankNode* node = open(level, RankNode::kWorldMode);
        Node* waiting = node->getChildByTag(RankNode::kPlaceholderTag);
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->getPosition(), Point(0, -160));
        EXPECT_EQ(waiting->numberOfRunningActions(), 1u);
        // Hits add up over the cases: the first request makes 1 and the second makes 2.
        ASSERT_TRUE(server.waitForHits(path("rank"), level == 2 ? 1 : 2));
        frames(30);
        EXPECT_TRUE(lines(node).empty());
        server.release(path("rank"));
        ASSERT_TRUE(runUntil([&] { return !lines(node).empty(); }));
        EXPECT_EQ(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);
        EXPECT_EQ(lines(node).size(), static_cast<size_t>(c.entries));
        EXPECT_EQ(lines(node).front(), (Line{1, "p0", 1000}));
        // The first line stands at -87 and each further one 80 lower: two entries end at -167 and
        // five at -407. The invite button takes the next place, -247 after two entries.
        EXPECT_EQ(lineSprites(node).back()->getPosition().y, -87 - 80 * (c.entries - 1));
        Menu* invite = inviteMenu(node);
        EXPECT_EQ(invite != nullptr, c.inviteButton) << c.entries;
        if (invite) EXPECT_EQ(invite->getPosition(), Point(0, -87 - 80 * c.entries));
        const Json::Value request = sent("rank").back();
        EXPECT_EQ(request["level"].asInt(), level);
        EXPECT_EQ(request["bindType"].asInt(), 106);

        // A second panel for the level shows the kept list at once and asks nothing.
        const int asked = server.hitCount(path("rank"));
        RankNode* again = open(level, RankNode::kWorldMode);
        EXPECT_EQ(lines(again), lines(node));
        frames(30);
        EXPECT_EQ(server.hitCount(path("rank")), asked);
    }
}

// Each case plants a known list and an own score for a fresh level, then expects the three best
// lines with ranks counted anew. In the first case 750 falls between 800 and 700, so the own line
// becomes third and c, d and e drop out.
TEST_F(RankTest, LoserModeMergesTheOwnResultIntoTheTopThree) {
    struct Case {
        const char* name;
        std::vector<RankInfo> known;
        std::string myNickname;
        int myScore;
        std::vector<Line> shown;
    };
    const auto url = [this](const char* name) { return server.url() + "pics/" + name; };
    const std::vector<Case> cases = {
        {"own result between",
         {entry(1, "a", 900, url("a")), entry(2, "b", 800, url("b")), entry(3, "c", 700, url("c")),
          entry(4, "d", 600, url("d")), entry(5, "e", 500, url("e"))},
         "me",
         750,
         {{1, "a", 900}, {2, "b", 800}, {3, "me", 750}}},
        {"own entry known with a higher score",
         {entry(1, "me", 950, url("m")), entry(2, "a", 900, url("a")), entry(3, "b", 800, url("b"))},
         "me",
         700,
         {{1, "me", 950}, {2, "a", 900}, {3, "b", 800}}},
        {"empty entries are never duplicates",
         {entry(1, "", 900), entry(2, "", 800)},
         "",
         100,
         {{1, "", 900}, {2, "", 800}, {3, "", 100}}},
    };
    int level = 0;
    for (const Case& c : cases) {
        ++level;
        storeMe(106, c.myNickname);
        storeScore(level, c.myScore);
        // Planting the list before the panel opens makes it known at once. In the second case it
        // already holds the player with 950, which beats the new 700, so the old entry stays and
        // no second one is added.
        RankNode::mRankInfos[level] = c.known;
        RankNode* node = open(level, 1);
        EXPECT_EQ(lines(node), c.shown) << c.name;
        // The merged list replaces the planted one and is cut to three as well: the first case
        // starts with five entries.
        EXPECT_EQ(RankNode::mRankInfos[level].size(), 3u) << c.name;
        EXPECT_EQ(inviteMenu(node), nullptr) << c.name;
        ASSERT_TRUE(server.waitForHits(path("rank"), level)) << c.name;  // the result goes out, the answer is dropped
    }
}

TEST_F(RankTest, LoserModeWithNothingKnownShowsTheOwnLineAtOnce) {
    storeMe(106, "me");
    storeScore(4, 300);
    // The server's list differs from the own line on purpose. If the answer were used, "a" would
    // appear in the panel.
    answerRank({entry(1, "a", 900)});
    RankNode* node = open(4, 1);
    EXPECT_EQ(lines(node), (std::vector<Line>{{1, "me", 300}}));
    EXPECT_EQ(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);
    ASSERT_NE(inviteMenu(node), nullptr);
    // The button follows the single line: -87 - 80 * 1 = -167.
    EXPECT_EQ(inviteMenu(node)->getPosition(), Point(0, -167));
    ASSERT_TRUE(server.waitForHits(path("rank"), 1));
    // Gives the answer time to arrive and be wrongly shown before the line is counted again.
    frames(30);
    EXPECT_EQ(lines(node).size(), 1u);
    EXPECT_EQ(RankNode::mRankInfos.count(4), 0u);  // a world panel still asks the server
}

TEST_F(RankTest, LinePicturesDownloadIntoTheDataDirectoryOrLeaveTheDefault) {
    struct Case {
        const char* name;
        const char* picture;  // each its own address: the texture cache keeps what it has loaded under a name
        bool unreadableFile;
        bool shown;
    };
    storeMe(106);
    int level = 10;
    for (const Case c : {Case{"downloaded", "a.png", false, true}, Case{"not on the server", "none.png", false, false},
                         Case{"unreadable file fetched again", "a.png?again", true, true}}) {
        const std::string address = server.url() + "pics/" + c.picture;
        const std::string file = dataDir + FileUtil::digestString(address);
        // Two cases share a data directory with files from the one before, so any earlier download
        // under this name is removed. The unreadable file is then written under the same name.
        std::filesystem::remove(file);
        if (c.unreadableFile) std::ofstream(file) << "not a picture";
        // A planted list shows the lines without asking the server for them, which leaves the
        // pictures as the only thing to wait for. The level in the second address makes it a new
        // one in each case.
        RankNode::mRankInfos[++level] = {entry(1, "a", 900, address),
                                         entry(2, "b", 800, server.url() + "pics/a.png?" + std::to_string(level))};
        RankNode* node = open(level, RankNode::kWorldMode);
        Node* frame = frameOf(lineSprites(node).at(0));
        Node* waiting = frame->getChildByTag(PictureDownload::kWaitingTag);
        ASSERT_NE(waiting, nullptr) << c.name;
        // The place of the indicator tells why the panel is waiting: an unreadable file puts it at
        // (0.41, 0.645) of the frame, a missing one in the middle.
        EXPECT_EQ(waiting->getPosition(), c.unreadableFile ? LayoutUtil::pointOfNode(frame, 0.41f, 0.645f)
                                                           : LayoutUtil::pointOfNode(frame, 0.5f, 0.5f))
            << c.name;
        settle(node);
        for (Sprite* line : lineSprites(node)) {
            Node* lineFrame = frameOf(line);
            EXPECT_EQ(lineFrame->getChildByTag(PictureDownload::kWaitingTag), nullptr) << c.name;
            // The indicator has just been shown to be gone, so a single remaining child is the
            // picture. A failed download leaves the frame empty.
            const bool hasPicture = lineFrame->getChildrenCount() == 1;
            if (line == lineSprites(node).at(0)) EXPECT_EQ(hasPicture, c.shown) << c.name;
            if (hasPicture) {
                EXPECT_FLOAT_EQ(lineFrame->getChildren().at(0)->boundingBox().size.height, 58) << c.name;
            }
        }
    }
}

TEST_F(RankTest, NoAnswerPutsTheInvitationOverThePanel) {
    storeMe(106);
    // The server does reply, but with status 500 and no body, and the panel must treat that as
    // having no answer.
    server.set(path("rank"), "", 500);
    RankNode* node = open(3, RankNode::kWorldMode);
    ASSERT_TRUE(runUntil([&] { return !node->isScheduled(schedule_selector(RankNode::handleResponse)); }));
    Node* invitation = node->getChildByTag(RankNode::kPlaceholderTag);
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->getZOrder(), 200);
    EXPECT_EQ(invitation->getPosition(), Point(0, -165));
    EXPECT_TRUE(lines(node).empty());

    // Binding from that invitation asks again; this time the list comes and is shown.
    RecordingJavaSide side;
    JavaSide::install(&side);
    // The working answer has to be in place before the binding is reported, because that report
    // makes the panel ask again.
    answerRank({entry(1, "a", 900)});
    // The path goes from the invitation to its menu and on to the menu's only looked-at item,
    // which is activated as a tap would do.
    static_cast<MenuItem*>(invitation->getChildren().at(0)->getChildren().at(0))->activate();
    BindingResponse bound;
    bound.resCode = "OK";
    SDKHttpCallback::create(-1)->callBackFun(&bound);
    ASSERT_TRUE(runUntil([&] { return !node->isScheduled(schedule_selector(RankNode::handleResponse)); }));
    // One hit for the failed request and one for the request after binding.
    EXPECT_EQ(server.hitCount(path("rank")), 2);
    EXPECT_EQ(lines(node), (std::vector<Line>{{1, "a", 900}}));
    EXPECT_EQ(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);
}

TEST_F(RankTest, BindingFromTheInvitationShowsTheServersListOnceItComes) {
    RecordingJavaSide side;
    JavaSide::install(&side);
    storeMe(100, "device");
    answerRank({entry(1, "a", 900), entry(2, "b", 800)});
    RankNode* node = open(7, RankNode::kWorldMode);
    auto* bind = static_cast<MenuItem*>(
        node->getChildByTag(RankNode::kPlaceholderTag)->getChildren().at(0)->getChildren().at(0));

    // A failed binding leaves the invitation where it is.
    bind->activate();
    ASSERT_EQ(side.logins.size(), 1u);
    // The login is asked for with type 106, the same number the profile's status takes after a
    // successful binding.
    EXPECT_EQ(side.logins[0], (std::pair<int, int>{106, -1}));
    // A null response stands for a failed binding. It also uses up the callback's target, so the
    // button has to be activated again before another answer can reach the panel.
    SDKHttpCallback::create(-1)->callBackFun(nullptr);
    EXPECT_NE(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);
    EXPECT_FALSE(SDKHttpCallback::hasTarget());

    bind->activate();
    BindingResponse bound;
    bound.resCode = "OK";
    bound.role.nickname = "bound";
    SDKHttpCallback::create(-1)->callBackFun(&bound);
    // The status moves from 100 to 106 as soon as the answer is handled, before the ranking list
    // has come.
    EXPECT_EQ(DatabaseDao::getUserInfo(kMe)->getStatus(), 106);
    EXPECT_NE(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);  // now the waiting indicator
    ASSERT_TRUE(runUntil([&] { return lines(node).size() == 2; }));
    EXPECT_EQ(node->getChildByTag(RankNode::kPlaceholderTag), nullptr);
    EXPECT_EQ(RankNode::mRankInfos[7].size(), 2u);
    // The unbound panel and the failed binding sent nothing, so the single request is the one made
    // after the binding succeeded.
    EXPECT_EQ(server.hitCount(path("rank")), 1);
}

}  // namespace
