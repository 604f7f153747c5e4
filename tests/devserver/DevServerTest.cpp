#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "devserver/DevServer.h"
#include "devserver/ResourceFolder.h"

namespace {

using devserver::DevServer;
using devserver::DevServerOptions;

struct Reply {
    int status = 0;
    Json::Value body;
};

Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &v, nullptr);
    return v;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v) + "\n";
}

Json::Value role(int64_t id = 0) {
    Json::Value r;
    r["id"] = Json::Int64(id);
    for (const char* k : {"status", "gender", "life", "coin", "payTimes"}) r[k] = 0;
    for (const char* k : {"nickname", "area", "figureUrl"}) r[k] = "";
    r["money"] = 0.0;
    r["targetTime"] = 0;
    r["updateTime"] = 0;
    return r;
}

Json::Value levelStore(int lid, int score, int stars) {
    Json::Value l;
    l["rid"] = 0;
    l["lid"] = lid;
    l["score"] = score;
    l["stars"] = stars;
    l["updateTime"] = 1000;
    return l;
}

// A login request as the client sends it: every key present, empty collections as null.
Json::Value loginRequest(const std::string& device, const std::string& version = "1.22") {
    Json::Value r;
    r["type"] = 100;
    for (const char* k : {"clientId", "token", "deviceId"}) r[k] = device;
    r["version"] = version;
    r["channel"] = "Official_and";
    r["platform"] = "android";
    r["packageName"] = "com.vantu.zorbi";
    r["nickName"] = "";
    r["role"] = role();
    r["levelStores"] = Json::nullValue;
    r["badgeStores"] = Json::nullValue;
    r["propStores"] = Json::nullValue;
    return r;
}

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ =
            std::filesystem::temp_directory_path() / ("tova-devserver-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        startServer();
    }
    void TearDown() override {
        server_.reset();
        std::filesystem::remove_all(data_);
    }

    void startServer() {
        DevServerOptions options;
        options.port = 0;
        options.content = std::filesystem::path(TOVA_SOURCE_DIR) / "game/server";
        options.data = data_;
        server_ = std::make_unique<DevServer>(options);
        std::string error;
        ASSERT_TRUE(server_->start(&error)) << error;
        ASSERT_GT(server_->port(), 0);
    }

    httplib::Client client() { return httplib::Client("127.0.0.1", server_->port()); }

    Reply postText(const std::string& path, const std::string& body) {
        auto res = client().Post(path.c_str(), body, "application/json; charset=utf-8");
        if (!res) return {};
        return {res->status, parse(res->body)};
    }

    // Posts an action and returns the member under NAMEResponse (or the whole body when the status is not 200).
    Reply action(const std::string& name, const Json::Value& request) {
        Reply r = postText("/tova/" + name + ".action", compact(request));
        if (r.status == 200) r.body = r.body[name + "Response"];
        return r;
    }

    // All messages of the player named by request["rid"]; a copy, so loops over it stay valid.
    Json::Value messagesOf(const Json::Value& request) { return action("loadSocialMsg", request).body["socialMsg"]; }

    Json::Value login(const std::string& device) {
        Reply r = action("login", loginRequest(device));
        EXPECT_EQ(r.status, 200);
        return r.body;
    }

    std::filesystem::path data_;
    std::unique_ptr<DevServer> server_;
};

TEST_F(DevServerTest, FirstLoginCreatesRoleAndLaterLoginsReturnIt) {
    Json::Value first = login("aa:bb:cc");
    ASSERT_TRUE(first["success"].asBool());
    int64_t id = first["role"]["id"].asInt64();
    EXPECT_GT(id, 0);
    EXPECT_EQ(first["role"]["life"].asInt(), 5);
    EXPECT_EQ(first["code"].asInt(), 0);
    for (const char* key : {"levels", "badges", "props", "products", "scoreConfig", "commons", "friendsList"}) {
        EXPECT_TRUE(first[key].isArray() && first[key].size() > 0) << key;
    }

    EXPECT_EQ(login("aa:bb:cc")["role"]["id"].asInt64(), id);
    Json::Value other = login("dd:ee:ff");
    EXPECT_NE(other["role"]["id"].asInt64(), id);
    // the first player now appears among the second one's friends
    bool found = false;
    for (const Json::Value& f : other["friendsList"]) found |= f["uid"].asInt64() == id;
    EXPECT_TRUE(found);
}

TEST_F(DevServerTest, LoginMergesLevelResultsToTheBest) {
    Json::Value request = loginRequest("dev-1");
    request["levelStores"].append(levelStore(1, 900, 2));
    request["levelStores"].append(levelStore(2, 300, 1));
    int64_t id = action("login", request).body["role"]["id"].asInt64();

    request["role"] = role(id);
    request["levelStores"] = Json::nullValue;
    request["levelStores"].append(levelStore(1, 500, 3));  // lower score, more stars
    request["levelStores"].append(levelStore(3, 100, 1));
    Json::Value results = action("login", request).body["levelStores"];

    std::map<int, std::pair<int, int>> byLevel;
    for (const Json::Value& l : results) {
        EXPECT_EQ(l["rid"].asInt64(), id);
        byLevel[l["lid"].asInt()] = {l["score"].asInt(), l["stars"].asInt()};
    }
    EXPECT_EQ(byLevel, (std::map<int, std::pair<int, int>>{{1, {900, 3}}, {2, {300, 1}}, {3, {100, 1}}}));
}

TEST_F(DevServerTest, VersionBelowMinimumAsksForUpdateAndCreatesNothing) {
    struct Case {
        const char* version;
        int code;
    };
    int64_t first = login("before")["role"]["id"].asInt64();
    for (Case c : {Case{"1.21", 102}, Case{"1.9", 102}, Case{"0.99.9", 102}, Case{"1.22", 0}, Case{"1.22.1", 0},
                   Case{"2.0", 0}}) {
        Reply r = action("login", loginRequest(std::string("ver-") + c.version, c.version));
        ASSERT_EQ(r.status, 200) << c.version;
        EXPECT_EQ(r.body["code"].asInt(), c.code) << c.version;
        if (c.code == 102) {
            EXPECT_FALSE(r.body["success"].asBool());
            EXPECT_EQ(r.body["downloadUrl"].asString(), "http://127.0.0.1:8080/download/tova.apk");
            EXPECT_FALSE(r.body.isMember("role"));
        }
    }
    // the three old clients got no account: the next new device has the id after the three accepted ones
    EXPECT_EQ(login("after")["role"]["id"].asInt64(), first + 4);
}

TEST_F(DevServerTest, BindingWithThePlatformTokenMarksTheRoleBound) {
    int64_t id = login("bind-dev")["role"]["id"].asInt64();
    auto social = client().Post("/sdk/login?nickname=Kai");
    ASSERT_TRUE(social);
    Json::Value account = parse(social->body);
    ASSERT_FALSE(account["token"].asString().empty());

    Json::Value request;
    request["bindId"] = account["accountId"];
    request["type"] = 106;
    request["userId"] = Json::Int64(id);
    request["token"] = "not-the-token";
    request["nickname"] = "";
    request["figureUrl"] = "";
    Reply refused = action("binding", request);
    EXPECT_EQ(refused.body["resCode"].asString(), "DENIED");
    EXPECT_EQ(login("bind-dev")["role"]["status"].asInt(), 100);

    request["token"] = account["token"];
    Reply bound = action("binding", request);
    ASSERT_EQ(bound.status, 200);
    EXPECT_EQ(bound.body["resCode"].asString(), "OK");
    EXPECT_EQ(bound.body["role"]["status"].asInt(), 106);
    EXPECT_EQ(bound.body["role"]["nickname"].asString(), "Kai");
    EXPECT_GT(bound.body["friendsList"].size(), 0u);
    EXPECT_EQ(login("bind-dev")["role"]["status"].asInt(), 106);
}

TEST_F(DevServerTest, OrderPaidOnThePageShowsInThePropStore) {
    int32_t id = login("pay-dev")["role"]["id"].asInt();
    Json::Value order;
    order["type"] = 100;
    order["goodId"] = 2;
    order["count"] = 3;
    order["payType"] = "alipay";
    order["userId"] = id;
    order["otherId"] = -1;
    for (const char* k : {"clientId", "token", "deviceId"}) order[k] = "PAY-DEV";
    order["version"] = "1.22";
    order["channel"] = "Official_and";
    order["platform"] = "android";
    order["packageName"] = "com.vantu.zorbi";
    order["propStores"] = Json::nullValue;
    order["goodType"] = 1;
    order["coin"] = 0;
    Reply created = action("createOrder", order);
    ASSERT_TRUE(created.body["success"].asBool());
    Json::Value info = parse(created.body["msg"].asString());
    std::string orderId = info["orderId"].asString();
    ASSERT_FALSE(orderId.empty());
    EXPECT_EQ(info["goodId"].asInt(), 2);

    Json::Value props;
    props["goodId"] = -1;
    props["rid"] = id;
    EXPECT_EQ(action("userPropStore", props).body["propStores"].size(), 0u);  // nothing before the payment

    auto paid = client().Post(("/pay?orderId=" + orderId).c_str());
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->status, 200);
    Json::Value holdings = action("userPropStore", props).body["propStores"];
    ASSERT_EQ(holdings.size(), 1u);
    EXPECT_EQ(holdings[0]["goodId"].asInt(), 2);
    EXPECT_EQ(holdings[0]["countNum"].asInt(), 3);

    EXPECT_EQ(client().Post(("/pay?orderId=" + orderId).c_str())->status, 409);  // never credited twice
    EXPECT_EQ(action("userPropStore", props).body["propStores"][0]["countNum"].asInt(), 3);

    order["channel"] = "appstore";
    Json::Value appstore = parse(action("createOrder", order).body["msg"].asString());
    for (const char* key : {"aipId", "orderId", "goodId"}) EXPECT_TRUE(appstore.isMember(key)) << key;
}

TEST_F(DevServerTest, HeartsAndHelpRequestsTravelBetweenPlayers) {
    int64_t alice = login("alice")["role"]["id"].asInt64();
    int64_t bob = login("bob")["role"]["id"].asInt64();
    Json::Value send;
    send["rid"] = Json::Int64(alice);
    send["toids"].append(Json::Int64(bob));
    ASSERT_EQ(action("sendHeart", send).status, 200);

    Json::Value load;
    load["rid"] = Json::Int64(bob);
    load["targetTime"] = 0;
    int64_t heartId = 0;
    for (const Json::Value& m : messagesOf(load)) {
        if (m["rid"].asInt64() == alice) {
            EXPECT_EQ(m["type"].asInt(), 2);
            EXPECT_EQ(m["toid"].asInt64(), bob);
            EXPECT_EQ(m["name"].asString(), "player" + std::to_string(alice));
            heartId = m["msgId"].asInt64();
        }
    }
    ASSERT_NE(heartId, 0);

    Json::Value read;
    read["rid"] = Json::Int64(bob);
    read["msgIds"].append(Json::Int64(heartId));
    Reply r = action("readSocialMsg", read);
    EXPECT_EQ(r.body["life"].asInt(), 6);  // the answer counts the gift; the role keeps at most 5
    for (const Json::Value& m : r.body["socialMsg"]) EXPECT_NE(m["msgId"].asInt64(), heartId);
    EXPECT_EQ(login("bob")["role"]["life"].asInt(), 5);
    EXPECT_EQ(action("readSocialMsg", read).body["life"].asInt(), 5);  // a read message is gone

    // bob asks alice for a life; alice answering it sends bob a heart
    Json::Value ask;
    ask["rid"] = Json::Int64(bob);
    ask["toids"].append(Json::Int64(alice));
    ASSERT_EQ(action("needHelp", ask).status, 200);
    load["rid"] = Json::Int64(alice);
    int64_t askId = 0;
    for (const Json::Value& m : messagesOf(load)) {
        if (m["rid"].asInt64() == bob && m["type"].asInt() == 1) askId = m["msgId"].asInt64();
    }
    ASSERT_NE(askId, 0);
    read["rid"] = Json::Int64(alice);
    read["msgIds"][0] = Json::Int64(askId);
    action("readSocialMsg", read);
    load["rid"] = Json::Int64(bob);
    int gifts = 0;
    for (const Json::Value& m : messagesOf(load)) {
        gifts += m["rid"].asInt64() == alice && m["type"].asInt() == 2;
    }
    EXPECT_EQ(gifts, 1);
}

TEST_F(DevServerTest, RankListsPlayerAndFriendsBestFirst) {
    Json::Value request = loginRequest("ranker");
    request["levelStores"].append(levelStore(1, 3000, 2));
    int64_t id = action("login", request).body["role"]["id"].asInt64();
    Json::Value rank;
    rank["rid"] = Json::Int64(id);
    rank["bindType"] = 106;
    rank["level"] = 1;
    rank["levelStore"] = levelStore(1, 3000, 2);
    Json::Value lines = action("rank", rank).body["rankInfos"];
    std::vector<std::pair<int, int>> got;
    for (const Json::Value& l : lines) got.push_back({l["rank"].asInt(), l["score"].asInt()});
    // the seeded friends' scores on level 1 are 4200, 2800 and 1500
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 4200}, {2, 3000}, {3, 2800}, {4, 1500}}));
    EXPECT_EQ(lines[1]["nickname"].asString(), "player" + std::to_string(id));
}

TEST_F(DevServerTest, ResourceServerServesOnlyItsOwnFiles) {
    auto list = client().Get("/res6.list.Official_and");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body, "server_banner.png,server_notice.txt");
    EXPECT_EQ(client().Get("/res6.list")->body, list->body);

    std::ifstream file(std::filesystem::path(TOVA_SOURCE_DIR) / "game/server/res6/server_notice.txt");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto served = client().Get("/res6/server_notice.txt");
    EXPECT_EQ(served->body, bytes);
    std::string md5 = client().Get("/res6/md5.xml")->body;
    EXPECT_NE(md5.find("<string name=\"server_notice.txt\">" + devserver::ResourceFolder::md5(bytes) + "</string>"),
              std::string::npos);
    EXPECT_EQ(client().Get("/pics/friend_1.png")->status, 200);

    for (const char* path : {"/res6/../content.json", "/res6/%2e%2e/content.json", "/res6/..%2fcontent.json",
                             "/pics/../res6/server_notice.txt", "/res6/.", "/res6/missing.png"}) {
        auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_TRUE(res->status == 403 || res->status == 404) << path << " gave " << res->status;
        EXPECT_EQ(res->body.find("minVersion"), std::string::npos) << path;
    }
}

TEST_F(DevServerTest, BadRequestsAreRefusedAndChangeNothing) {
    int64_t id = login("sender")["role"]["id"].asInt64();
    Json::Value noDevice = loginRequest("x");
    noDevice.removeMember("deviceId");
    Json::Value wrongKind = loginRequest("y");
    wrongKind["role"]["id"] = "ten";
    Json::Value badStars = loginRequest("z");
    badStars["levelStores"].append(levelStore(1, 10, 4));
    Json::Value unknownFriend;
    unknownFriend["rid"] = Json::Int64(id);
    unknownFriend["toids"].append(Json::Int64(1001));    // a seeded friend: fine, but
    unknownFriend["toids"].append(Json::Int64(999999));  // nobody has this id

    struct Case {
        const char* name;
        std::string path, body;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {"not json", "/tova/login.action", "{\"type\":", 400},
             {"not an object", "/tova/login.action", "[1,2]\n", 400},
             {"missing key", "/tova/login.action", compact(noDevice), 400},
             {"wrong kind", "/tova/login.action", compact(wrongKind), 400},
             {"stars above 3", "/tova/login.action", compact(badStars), 400},
             {"unknown receiver", "/tova/sendHeart.action", compact(unknownFriend), 400},
             {"unknown action", "/tova/fly.action", "{}", 404},
             {"too large", "/tova/login.action", std::string(DevServer::kMaxBody + 1, ' '), 413},
         }) {
        Reply r = postText(c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status != 413) {
            EXPECT_TRUE(r.body["error"].isString()) << c.name;
        }
    }
    // none of the refused logins made an account: the next new device gets the next id
    EXPECT_EQ(login("after")["role"]["id"].asInt64(), id + 1);
}

TEST_F(DevServerTest, ConcurrentLoginsOfOneDeviceShareOneRole) {
    // Four clients at once, each logging in four times: Debian's compiled server library listens with a backlog
    // of five, so a larger burst of simultaneous connections would test the kernel's queue, not the store.
    std::vector<std::thread> threads;
    std::vector<int64_t> ids(16);
    for (size_t client = 0; client < 4; ++client) {
        threads.emplace_back([&, client] {
            for (size_t i = client; i < ids.size(); i += 4) {
                Reply r = action("login", loginRequest(i % 2 ? "same-device" : "device-" + std::to_string(i)));
                ids[i] = r.body["role"]["id"].asInt64();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<int64_t> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.count(0), 0u);
    EXPECT_EQ(distinct.size(), 9u);  // eight devices of their own and one shared
}

TEST_F(DevServerTest, DataSurvivesARestart) {
    Json::Value request = loginRequest("keeper");
    request["levelStores"].append(levelStore(4, 777, 3));
    int64_t id = action("login", request).body["role"]["id"].asInt64();
    server_.reset();
    startServer();  // a second instance on the same data folder
    Json::Value again = login("keeper");
    EXPECT_EQ(again["role"]["id"].asInt64(), id);
    ASSERT_EQ(again["levelStores"].size(), 1u);
    EXPECT_EQ(again["levelStores"][0]["score"].asInt(), 777);
}

}  // namespace
