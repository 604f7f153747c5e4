/*
 * Runs one player's whole session over the real client channel against an in-process development
 * server and checks that the answers are read without loss. Requests filled by RequestValues go
 * through HttpClient to a forwarding proxy, which can hand back the raw answer by action name;
 * exchange() compares that text with what the response object serializes. The steps depend on
 * their order: login supplies the player id and the product and prop ids, and later steps feed on
 * order, friend and message ids from earlier answers. The store and the environment variables are
 * shared by the steps.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "devserver/DevServer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/HttpService.h"
#include "protocol/HttpClient.h"
#include "protocol/RequestValues.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"
#include "util/TypeUtil.h"
#include "tests/support/InProcessDevServer.h"
#include "tests/support/ForwardingProxy.h"
#include "tests/support/ResponseReceiver.h"

using namespace std::chrono_literals;

namespace {

// Whole numbers are compared as integers because a double is exact only up to 2^53:
// 9007199254740993 and 9007199254740992 would come out equal as doubles. A real such as 6.0 also
// counts as integral, so it matches 6.
bool sameNumber(const Json::Value& a, const Json::Value& b) {
    if (a.isIntegral() && b.isIntegral()) {
        if (a.isInt64() && b.isInt64()) return a.asInt64() == b.asInt64();
        // Reached when at least one side is outside the int64 range. Both must then fit uint64, so
        // -1 against 18446744073709551615 is a mismatch and not a wrapped match.
        return a.isUInt64() && b.isUInt64() && a.asUInt64() == b.asUInt64();
    }
    return a.asDouble() == b.asDouble();
}

// Every key the server sent is in what the object writes back, with the same value: nothing of the answer is
// left unread or at a default. An empty list reads back as null, the form the mapping writes it in.
void expectCarries(const Json::Value& sent, const Json::Value& held, const std::string& path) {
    // The walk follows the sent side, so keys that only the held side has are ignored. The path
    // grows with each level, for example login.products[0].pid, and names the spot in a failure.
    if (sent.isObject()) {
        if (sent.empty() && held.isNull()) return;
        // A failed ASSERT leaves only this level of the recursion: the remaining keys of this
        // object are skipped, while the caller goes on with its next member.
        ASSERT_TRUE(held.isObject()) << path;
        for (const std::string& key : sent.getMemberNames()) {
            ASSERT_TRUE(held.isMember(key)) << path << "." << key << " was not read";
            expectCarries(sent[key], held[key], path + "." + key);
        }
    } else if (sent.isArray()) {
        if (sent.empty()) {
            EXPECT_TRUE(held.isNull()) << path;
            return;
        }
        ASSERT_TRUE(held.isArray()) << path;
        ASSERT_EQ(held.size(), sent.size()) << path;
        for (Json::ArrayIndex i = 0; i < sent.size(); ++i) {
            expectCarries(sent[i], held[i], path + "[" + std::to_string(i) + "]");
        }
    } else if (sent.isNumeric()) {
        // Numbers do not use Value's own ==, which compares the types first and would report 6 and
        // 6.0 as different.
        EXPECT_TRUE(held.isNumeric() && sameNumber(sent, held)) << path << ": " << sent << " read as " << held;
    } else {
        EXPECT_EQ(sent, held) << path;
    }
}

// Builds the chain from the far end: server, then the proxy that needs its port, then the address
// the client reads. The store starts in the fresh folders of TempFolders.
class DevServerExchangeTest : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        // The wrapper makes SetUp stop if the helper failed fatally, before server->port() is used
        // on the next line.
        ASSERT_NO_FATAL_FAILURE(startDevServer(server, root / "server"));
        proxy = std::make_unique<ForwardingProxy>(server->port());
        ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(proxy->port()) + "/tova/").c_str(), 1);
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        TypeUtil::init();
        DatabaseDao::initdb();
    }
    void TearDown() override {
        // The pool is emptied while proxy and server still exist, then the proxy goes before the
        // server it forwards to.
        engine::AutoreleasePool::shared().drain();
        proxy.reset();
        server.reset();
        TempFolders::TearDown();
    }

    // Sends through the channel and checks the answer against the response object the callback received.
    template <class ResponseClass>
    ResponseClass* exchange(const std::string& name, const Request& request) {
        auto* receiver = new ResponseReceiver;
        // The pool owns the receiver, and the receiver holds the response. The wait below does not
        // drain the pool, so the returned pointer stays usable in the later steps of the test.
        receiver->autorelease();
        HttpClient* client = HttpClient::create(name);
        client->setCallBackFun(receiver, &ResponseReceiver::onResponse);
        client->send(request);
        // Callbacks are delivered on this thread by dispatchResponses, so sleeping alone would not
        // finish the exchange. The ten-second bound turns a missing callback into a failed check
        // instead of a hang.
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             receiver->calls == 0 && std::chrono::steady_clock::now() < deadline;) {
            engine::HttpService::shared().dispatchResponses();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(receiver->calls, 1) << name;
        auto [status, body] = proxy->answer(name);
        EXPECT_EQ(status, 200) << name << ": " << body;
        auto* response = dynamic_cast<ResponseClass*>(receiver->response.get());
        EXPECT_NE(response, nullptr) << name;
        // ASSERT macros need a void function, so the failure is recorded above and the caller
        // receives null.
        if (!response) return nullptr;
        // The answer is wrapped in one member named after the action: for "login" the compared
        // part is the value of "loginResponse".
        expectCarries(parseJson(body)[name + "Response"], response->DoSerialize(), name);
        return response;
    }

    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<ForwardingProxy> proxy;
};

// A store that holds a profile, results, badges and props; the server's own id becomes the current player's.
TEST_F(DevServerExchangeTest, EveryRequestIsAcceptedAndItsAnswerFillsTheResponse) {
    // The id 77 is only local. The same object is stored again under the server's id after login,
    // so nickname and lives carry over to that row.
    UserInfo profile;
    profile.setId(77);
    profile.setNickname("local");
    profile.setLife(5);
    DatabaseDao::setUserInfo(profile);
    LevelStoreInfo level;
    level.setLid(1);
    level.setScore(1500);
    level.setStars(2);
    level.setUpdateTime(1000);
    DatabaseDao::setLevelStoreInfo(level);
    BadgeStoreInfo badge;
    badge.setBid("huizhang_1");
    badge.setCount(1);
    badge.setUpdateTime(1000);
    DatabaseDao::setBadgeStoreInfo(badge);
    PropStoreInfo prop;
    prop.setGoodId(1);
    prop.setCountNum(2);
    prop.setStatus(1);
    prop.setUpdateTime(1000);
    DatabaseDao::setPropStoreInfo(prop);

    // Another player on the same server is a friend with a mailbox.
    httplib::Client direct("127.0.0.1", server->port());
    {
        ::setenv("TOVA_MAC", "ff:ee:dd:cc:bb:aa", 1);
        // This login is posted straight to the server, past HttpClient and the proxy. The other
        // MAC makes it a second device, and the role and lists are cleared so that the first
        // player's local results are not sent under it.
        LoginRequest other;
        RequestValues::fillLogin(other);
        other.role = Role();
        other.levelStores.clear();
        other.badgeStores.clear();
        other.propStores.clear();
        ASSERT_EQ(direct.Post("/tova/login.action", other.Serialize(), "application/json")->status, 200);
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
    }

    LoginRequest loginRequest;
    RequestValues::fillLogin(loginRequest);
    LoginResponse* login = exchange<LoginResponse>("login", loginRequest);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->success);
    const int64_t id = login->role.id;
    ASSERT_EQ(login->levelStores.size(), 1u);  // the local result reached the server
    // The fillers below take no player id, so the profile has to exist under the server's id and
    // be the current one before they run.
    profile.setId(id);
    DatabaseDao::setUserInfo(profile);
    DatabaseDao::setUserId(id);

    BindingRequest binding;
    RequestValues::fillBinding(binding, "push-channel", RequestValues::kPushRegistration, "push-user", "push-app");
    EXPECT_EQ(exchange<BindingResponse>("binding", binding)->resCode, "OK");

    CreateOrderRequest buyProduct;
    RequestValues::fillCreateOrder(buyProduct, RequestValues::kProductGood, login->products[0]->pid, 1);
    CreateOrderResponse* order = exchange<CreateOrderResponse>("createOrder", buyProduct);
    ASSERT_TRUE(order && order->success) << (order ? order->msg : "");
    CreateOrderRequest buyProp;
    RequestValues::fillCreateOrder(buyProp, RequestValues::kPropGood, login->props[0]->propId, 2);
    CreateOrderResponse* propOrder = exchange<CreateOrderResponse>("createOrder", buyProp);
    ASSERT_TRUE(propOrder && propOrder->success);

    CommitOrderRequest commit;
    // The msg of a created order is itself JSON text. It is parsed a second time to get the
    // orderId that ties the commit to its order.
    RequestValues::fillCommitOrder(commit, login->products[0]->pid, parseJson(order->msg)["orderId"].asString());
    CommitOrderResponse* committed = exchange<CommitOrderResponse>("commitOrder", commit);
    ASSERT_TRUE(committed && committed->success) << (committed ? committed->msg : "");
    // With 100 coins at login and a num of 60 this must be 160. The prop order has been created
    // but not committed by now, so it must leave the balance alone.
    EXPECT_EQ(committed->role.coin, login->role.coin + login->products[0]->num);
    CommitOrderRequest commitProp;
    RequestValues::fillCommitOrder(commitProp, login->props[0]->propId, parseJson(propOrder->msg)["orderId"].asString());
    EXPECT_TRUE(exchange<CommitOrderResponse>("commitOrder", commitProp)->success);

    GetUserPropStoreRequest props;
    RequestValues::fillUserPropStore(props);
    UserPropStoreResponse* holdings = exchange<UserPropStoreResponse>("userPropStore", props);
    ASSERT_NE(holdings, nullptr);
    ASSERT_EQ(holdings->propStores.size(), 1u);
    EXPECT_EQ(holdings->propStores[0]->goodId, login->props[0]->propId);
    EXPECT_GE(holdings->propStores[0]->countNum, 2);  // at least the paid order

    LoadRoleRequest loadRole;
    RequestValues::fillLoadRole(loadRole);
    EXPECT_EQ(exchange<LoadRoleResponse>("loadRole", loadRole)->role.id, id);

    SocialFriendsListRequest friends;
    RequestValues::fillFriendsList(friends);
    LoadFriendsResponse* friendList = exchange<LoadFriendsResponse>("loadFriends", friends);
    ASSERT_NE(friendList, nullptr);
    std::vector<int64_t> friendIds;
    // The ids are copied out as plain numbers; they become the recipients of both the hearts and
    // the help requests.
    for (const Role* f : friendList->friendsList) friendIds.push_back(f->id);
    ASSERT_GE(friendIds.size(), 3u);

    SocialSendHeartRequest heart;
    RequestValues::fillSendHeart(heart, friendIds);
    exchange<SendHeartResponse>("sendHeart", heart);
    SocialNeedHelpRequest help;
    RequestValues::fillNeedHelp(help, friendIds);
    exchange<NeedHelpResponse>("needHelp", help);

    SocialLoadMsgRequest loadMessages;
    RequestValues::fillLoadMsg(loadMessages);
    LoadSocialMsgResponse* messages = exchange<LoadSocialMsgResponse>("loadSocialMsg", loadMessages);
    ASSERT_NE(messages, nullptr);
    // An empty mailbox would make the read step below pass without showing anything.
    ASSERT_FALSE(messages->socialMsg.empty());
    std::vector<int64_t> messageIds;
    for (const SocialMsg* m : messages->socialMsg) messageIds.push_back(m->msgId);

    SocialReadMsgRequest read;
    RequestValues::fillReadMsg(read, messageIds);
    ReadSocialMsgResponse* afterRead = exchange<ReadSocialMsgResponse>("readSocialMsg", read);
    ASSERT_NE(afterRead, nullptr);
    // Each listed message was named in the read request, so none may come back.
    EXPECT_TRUE(afterRead->socialMsg.empty());

    RankRequest rank;
    RequestValues::fillRank(rank, 1);
    RankResponse* ranking = exchange<RankResponse>("rank", rank);
    ASSERT_TRUE(ranking && ranking->success);
    EXPECT_FALSE(ranking->rankInfos.empty());
}

}  // namespace
