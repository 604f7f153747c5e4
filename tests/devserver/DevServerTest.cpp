/*
 * Exercises the development game server through HTTP requests like a client's, and in one test
 * through its store and actions in-process. The fixture gives each test an empty data folder and a
 * running server with the game's own content, and removes the folder afterwards. Tests build JSON
 * bodies with the helpers, post them through action(), which unwraps the answer, and compare its
 * members. A test that needs other content, other options or a restart replaces server_, and the
 * old server has to be destroyed before a new one uses the same data folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "devserver/Content.h"
#include "devserver/DevServer.h"
#include "devserver/GameActions.h"
#include "devserver/GameStore.h"
#include "devserver/ResourceFolder.h"
#include "engine/base/Log.h"
#include "engine/io/SaxDelegate.h"
#include "engine/io/SaxParser.h"

namespace {

using devserver::DevServer;
using devserver::DevServerOptions;

struct Reply {
    int status = 0;
    Json::Value body;
};

// A failed parse is not reported: the result is dropped and no error text is requested. Tests
// notice it through the members they check afterwards.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &v, nullptr);
    return v;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    // With an empty indentation jsoncpp writes the whole document on one line.
    builder["indentation"] = "";
    return Json::writeString(builder, v) + "\n";
}

// The local role snapshot a client sends: its stored profile's play state.
Json::Value role(int64_t id = 0, int coin = 0, int life = 0, int payTimes = 0) {
    Json::Value r;
    // The cast names one of jsoncpp's integer overloads, so the call does not depend on which
    // built-in type int64_t is.
    r["id"] = Json::Int64(id);
    for (const char* k : {"status", "gender"}) r[k] = 0;
    r["life"] = life;
    r["coin"] = coin;
    r["payTimes"] = payTimes;
    for (const char* k : {"nickname", "area", "figureUrl"}) r[k] = "";
    r["money"] = 0.0;
    r["targetTime"] = 0;
    r["updateTime"] = 0;
    return r;
}

Json::Value levelStore(int lid, int score, int stars) {
    Json::Value l;
    // The owner is sent as 0; the merge test expects the answer to carry the role's real id here.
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
    // One string fills all three identifiers, so a device name alone picks the player in a test.
    for (const char* k : {"clientId", "token", "deviceId"}) r[k] = device;
    r["version"] = version;
    r["channel"] = "Official_and";
    r["platform"] = "android";
    r["packageName"] = "com.vantu.zorbi";
    r["nickName"] = "";
    // This snapshot has id 0 and no lives, yet tests expect 5 lives in the answer, on a first
    // login and on a later one. So it must not count as play state, unlike a snapshot that carries
    // the role's real id.
    r["role"] = role();
    r["levelStores"] = Json::nullValue;
    r["badgeStores"] = Json::nullValue;
    r["propStores"] = Json::nullValue;
    return r;
}

Json::Value propStore(int goodId, int countNum) {
    Json::Value p;
    p["rid"] = 0;
    p["goodId"] = goodId;
    p["countNum"] = countNum;
    p["status"] = 1;
    p["updateTime"] = 1000;
    return p;
}

// A createOrder request as the store flows send it: a prop order carries the device's holdings and coin 0, a
// product order no holdings and the device's coins.
Json::Value orderRequest(int64_t userId, int goodType, int goodId, int count, int coin, const Json::Value& holdings,
                         const std::string& channel = "Official_and") {
    Json::Value order;
    order["type"] = 100;
    order["goodId"] = goodId;
    order["count"] = count;
    // The payment type follows from the channel when the request is built. A test that changes
    // only the channel afterwards keeps the old payType.
    order["payType"] = channel == "appstore" ? "iap" : "alipay";
    order["userId"] = static_cast<int32_t>(userId);
    order["otherId"] = -1;
    for (const char* k : {"clientId", "token", "deviceId"}) order[k] = "ORDER-DEV";
    order["version"] = "1.22";
    order["channel"] = channel;
    order["platform"] = "android";
    order["packageName"] = "com.vantu.zorbi";
    order["propStores"] = holdings;
    order["goodType"] = goodType;
    order["coin"] = coin;
    return order;
}

// The names of a key/value XML document, read by the client's XML parser; false when it is not well-formed.
struct XmlNames : engine::SaxDelegate {
    std::vector<std::string> names;
    void startElement(const char* element, const char** attributes) override {
        // The list alternates names and values and ends with a null pointer, hence the step of 2.
        // For a string element with name="news.txt", a[0] is "name" and a[1] is "news.txt".
        for (const char** a = attributes; *a; a += 2) {
            if (std::string(element) == "string" && std::string(a[0]) == "name") names.push_back(a[1]);
        }
    }
    void endElement(const char*) override {}
    void textHandler(const char*, int) override {}
};

// Owns the data folder and the server of one test and offers the request helpers. The helpers look
// up server_ at each call, so they keep working after a test has replaced it.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's data.
        data_ =
            std::filesystem::temp_directory_path() / ("tova-devserver-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left over from an earlier process with the same id would bring its accounts
        // along and upset the tests that count ids.
        std::filesystem::remove_all(data_);
        startServer();
    }
    void TearDown() override {
        // The server has to go before the folder that holds its store.
        server_.reset();
        std::filesystem::remove_all(data_);
    }

    static std::filesystem::path gameContent() { return std::filesystem::path(TOVA_SOURCE_DIR) / "game/server"; }

    DevServerOptions options(const std::filesystem::path& content = gameContent()) {
        DevServerOptions options;
        // Port 0 lets the system pick a free port; the port actually in use is read back from
        // server_->port().
        options.port = 0;
        options.content = content;
        options.data = data_;
        return options;
    }

    // A failed ASSERT returns only from this function. In SetUp that still keeps the test body
    // from running, but a test that calls this itself goes on to its next statement.
    void startServer(const std::filesystem::path& content = gameContent()) {
        server_ = std::make_unique<DevServer>(options(content));
        std::string error;
        ASSERT_TRUE(server_->start(&error)) << error;
        ASSERT_GT(server_->port(), 0);
    }

    // A copy of the game's content to change; the folder is removed with the test's data.
    std::filesystem::path copyContent() {
        std::filesystem::path copy = data_ / "content";
        std::filesystem::create_directories(copy);
        // Without an overwrite option the copy throws when a file already exists, so this works
        // once per data folder unless the folder is cleared in between.
        std::filesystem::copy(gameContent(), copy, std::filesystem::copy_options::recursive);
        return copy;
    }

    int64_t loginId(const std::string& device) { return login(device)["role"]["id"].asInt64(); }

    // The answer's msg is itself JSON text, so it is parsed a second time to reach the order id.
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    std::string openOrder(const Json::Value& request) {
        Reply created = action("createOrder", request);
        EXPECT_TRUE(created.body["success"].asBool()) << created.body;
        return parse(created.body["msg"].asString())["orderId"].asString();
    }

    void payOnThePage(const std::string& orderId) {
        auto paid = client().Post(("/pay?orderId=" + orderId).c_str());
        // The result is empty when no response came, and the ASSERT stops before it is
        // dereferenced.
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->status, 200) << paid->body;
    }

    Json::Value holdings(int64_t id) {
        Json::Value props;
        // With -1 the request names no single good: the tests expect the answer to list all the
        // goods the player holds.
        props["goodId"] = -1;
        props["rid"] = static_cast<int32_t>(id);
        return action("userPropStore", props).body["propStores"];
    }

    // A new client for each request reads the port at that moment. This matters after a restart,
    // when the system may have picked a different port.
    httplib::Client client() { return httplib::Client("127.0.0.1", server_->port()); }

    Reply postText(const std::string& path, const std::string& body) {
        auto res = client().Post(path.c_str(), body, "application/json; charset=utf-8");
        // Without a response the reply keeps status 0 and a null body, so the caller's status
        // check fails instead of an empty result being dereferenced.
        if (!res) return {};
        return {res->status, parse(res->body)};
    }

    // Posts an action and returns the member under NAMEResponse (or the whole body when the status is not 200).
    Reply action(const std::string& name, const Json::Value& request) {
        Reply r = postText("/tova/" + name + ".action", compact(request));
        // For "login" this picks the member loginResponse. If it is missing the body becomes null
        // while the status stays 200, so tests check members too. Assigning a member to its own
        // parent works because jsoncpp copies the value before it swaps it in.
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

// Logs one device in twice and a second device once. The account must follow the device name,
// since each of these requests carries role id 0.
TEST_F(DevServerTest, FirstLoginCreatesRoleAndLaterLoginsReturnIt) {
    Json::Value first = login("aa:bb:cc");
    ASSERT_TRUE(first["success"].asBool());
    int64_t id = first["role"]["id"].asInt64();
    EXPECT_GT(id, 0);
    EXPECT_EQ(first["role"]["life"].asInt(), 5);
    EXPECT_EQ(first["code"].asInt(), 0);
    // Each list must hold something even for the first player on an empty store; friendsList is
    // filled by the seeded friends.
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
    // append turns the null member into an array, so the null can stay in the request until a
    // result is added.
    request["levelStores"].append(levelStore(1, 900, 2));
    request["levelStores"].append(levelStore(2, 300, 1));
    int64_t id = action("login", request).body["role"]["id"].asInt64();

    // From here on the request names the role by its real id, as a client does after its first
    // login.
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
    // Score and stars are merged separately. Level 1 got 900 with 2 stars and then 500 with 3, so
    // it keeps 900 and 3. Level 2 was absent from the second request and must still be there.
    EXPECT_EQ(byLevel, (std::map<int, std::pair<int, int>>{{1, {900, 3}}, {2, {300, 1}}, {3, {100, 1}}}));
}

TEST_F(DevServerTest, VersionBelowMinimumAsksForUpdateAndCreatesNothing) {
    struct Case {
        const char* version;
        int code;
    };
    // Fixes the starting id for the count at the end: if this one is n, the accepted versions
    // 1.22, 1.22.1 and 2.0 take n+1 to n+3, which leaves n+4 for the last login.
    int64_t first = login("before")["role"]["id"].asInt64();
    // The parts of a version compare as numbers: 1.9 is below 1.22 because 9 is less than 22,
    // though as text it would sort above. A further part makes a version newer, so 1.22.1 passes.
    for (Case c : {Case{"1.21", 102}, Case{"1.9", 102}, Case{"0.99.9", 102}, Case{"1.22", 0}, Case{"1.22.1", 0},
                   Case{"2.0", 0}}) {
        Reply r = action("login", loginRequest(std::string("ver-") + c.version, c.version));
        ASSERT_EQ(r.status, 200) << c.version;
        EXPECT_EQ(r.body["code"].asInt(), c.code) << c.version;
        if (c.code == 102) {
            EXPECT_FALSE(r.body["success"].asBool());
            EXPECT_EQ(r.body["downloadUrl"].asString(),
                      "http://127.0.0.1:" + std::to_string(server_->port()) + "/download/tova.apk");
            EXPECT_FALSE(r.body.isMember("role"));
        }
    }
    // the three old clients got no account: the next new device has the id after the three accepted ones
    EXPECT_EQ(login("after")["role"]["id"].asInt64(), first + 4);
}

TEST_F(DevServerTest, UpdateLinkLeadsToThePackage) {
    std::string link = action("login", loginRequest("old", "1.0")).body["downloadUrl"].asString();
    std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port());
    // rfind with position 0 tests for a prefix. What follows it is the path, which is all the
    // client needs since it already holds host and port.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    auto package = client().Get(link.substr(prefix.size()).c_str());
    ASSERT_TRUE(package);
    EXPECT_EQ(package->status, 200);
    EXPECT_FALSE(package->body.empty());

    // behind a forwarded port or a proxy the configured public address is the one handed out
    server_.reset();
    DevServerOptions behindProxy = options();
    behindProxy.publicUrl = "http://192.168.1.5:9000";
    server_ = std::make_unique<DevServer>(behindProxy);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    // Only the text of the link is compared. The server still listens locally, and action()
    // reaches it there although the link names another address.
    EXPECT_EQ(action("login", loginRequest("old", "1.0")).body["downloadUrl"].asString(),
              "http://192.168.1.5:9000/download/tova.apk");
}

TEST_F(DevServerTest, BindingWithThePlatformTokenMarksTheRoleBound) {
    int64_t id = login("bind-dev")["role"]["id"].asInt64();
    // This endpoint plays the social platform's login and hands out the account id and the token
    // that the binding has to present.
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
    // A refused binding must leave the stored status at 100, its value before binding. After a
    // binding that succeeds, the status equals the request's type, 106.
    EXPECT_EQ(login("bind-dev")["role"]["status"].asInt(), 100);

    request["token"] = account["token"];
    Reply bound = action("binding", request);
    ASSERT_EQ(bound.status, 200);
    EXPECT_EQ(bound.body["resCode"].asString(), "OK");
    EXPECT_EQ(bound.body["role"]["status"].asInt(), 106);
    // The request's own nickname is empty, so the name must come from the platform account made
    // above.
    EXPECT_EQ(bound.body["role"]["nickname"].asString(), "Kai");
    EXPECT_GT(bound.body["friendsList"].size(), 0u);
    // A fresh login shows that the binding was stored and not merely echoed in the answer.
    EXPECT_EQ(login("bind-dev")["role"]["status"].asInt(), 106);
}

TEST_F(DevServerTest, PropOrderPaidOnThePageAddsToTheDevicesHoldings) {
    int64_t id = loginId("pay-dev");
    // the device has used props since its login: two of good 2 left, one of good 1
    Json::Value local(Json::arrayValue);
    local.append(propStore(1, 1));
    local.append(propStore(2, 2));
    // The arguments say good type 1 (a prop), good 2, three pieces, coin 0, together with what the
    // device holds.
    Json::Value order = orderRequest(id, 1, 2, 3, 0, local);
    Reply created = action("createOrder", order);
    ASSERT_TRUE(created.body["success"].asBool());
    Json::Value info = parse(created.body["msg"].asString());
    std::string orderId = info["orderId"].asString();
    ASSERT_FALSE(orderId.empty());
    EXPECT_EQ(info["goodId"].asInt(), 2);

    payOnThePage(orderId);
    // Asks the server again at each call, so the comparisons before and after the second payment
    // each see current data.
    auto counts = [&] {
        std::map<int, int> byGood;
        for (const Json::Value& h : holdings(id)) byGood[h["goodId"].asInt()] = h["countNum"].asInt();
        return byGood;
    };
    // Good 2 goes from the 2 sent with the order to 2 + 3 = 5. Good 1 was not bought and keeps the
    // device's count of 1.
    EXPECT_EQ(counts(), (std::map<int, int>{{1, 1}, {2, 5}}));

    EXPECT_EQ(client().Post(("/pay?orderId=" + orderId).c_str())->status, 409);  // never credited twice
    EXPECT_EQ(counts(), (std::map<int, int>{{1, 1}, {2, 5}}));

    // The same order through the other channel must answer with the keys that channel's client
    // reads, aipId among them.
    order["channel"] = "appstore";
    Json::Value appstore = parse(action("createOrder", order).body["msg"].asString());
    for (const char* key : {"aipId", "orderId", "goodId"}) EXPECT_TRUE(appstore.isMember(key)) << key;
}

// Follows a heart from alice to bob and then a help request from bob to alice. In these messages
// type 2 is a heart and type 1 a request, and load and read are reused with the player swapped.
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
        // Messages are matched by sender, so others in the list do not disturb the check.
        if (m["rid"].asInt64() == alice) {
            EXPECT_EQ(m["type"].asInt(), 2);
            EXPECT_EQ(m["toid"].asInt64(), bob);
            // No nickname was ever set, so the sender shows up under a name made from the id.
            EXPECT_EQ(m["name"].asString(), "player" + std::to_string(alice));
            heartId = m["msgId"].asInt64();
        }
    }
    ASSERT_NE(heartId, 0);

    Json::Value read;
    read["rid"] = Json::Int64(bob);
    read["msgIds"].append(Json::Int64(heartId));
    Reply r = action("readSocialMsg", read);
    // Bob has 5 lives already, so the answer says 5 + 1 = 6, while the login below finds 5.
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
    // Replaces the heart's id from the earlier read; appending would send both ids.
    read["msgIds"][0] = Json::Int64(askId);
    action("readSocialMsg", read);
    load["rid"] = Json::Int64(bob);
    int gifts = 0;
    for (const Json::Value& m : messagesOf(load)) {
        // Adds 1 for each heart from alice. The sum must be exactly 1, so an answered request may
        // not send two.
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
    // The request repeats the result already stored by the login, and the player must still appear
    // only once in the ranking.
    rank["levelStore"] = levelStore(1, 3000, 2);
    Json::Value lines = action("rank", rank).body["rankInfos"];
    std::vector<std::pair<int, int>> got;
    for (const Json::Value& l : lines) got.push_back({l["rank"].asInt(), l["score"].asInt()});
    // the seeded friends' scores on level 1 are 4200, 2800 and 1500
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 4200}, {2, 3000}, {3, 2800}, {4, 1500}}));
    // Index 1 is rank 2: 3000 falls between the friends' 4200 and 2800, so this line has to be the
    // player's own.
    EXPECT_EQ(lines[1]["nickname"].asString(), "player" + std::to_string(id));
}

TEST_F(DevServerTest, ResourceServerServesOnlyItsOwnFiles) {
    auto list = client().Get("/res6.list.Official_and");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body, "home_bg.png,news.txt,server_banner.png,server_notice.txt");
    // The list is the same with and without the channel at the end of the path.
    EXPECT_EQ(client().Get("/res6.list")->body, list->body);

    std::ifstream file(std::filesystem::path(TOVA_SOURCE_DIR) / "game/server/res6/server_notice.txt");
    // The extra parentheses keep this from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto served = client().Get("/res6/server_notice.txt");
    EXPECT_EQ(served->body, bytes);
    std::string md5 = client().Get("/res6/md5.xml")->body;
    EXPECT_NE(md5.find("<string name=\"server_notice.txt\">" + devserver::ResourceFolder::md5(bytes) + "</string>"),
              std::string::npos);
    EXPECT_EQ(client().Get("/pics/friend_1.png")->status, 200);

    // The paths try to leave the folder with plain dots, encoded dots and an encoded slash, and by
    // way of a neighbouring folder. The last two name the folder itself and a file that does not
    // exist.
    for (const char* path : {"/res6/../content.json", "/res6/%2e%2e/content.json", "/res6/..%2fcontent.json",
                             "/pics/../res6/server_notice.txt", "/res6/.", "/res6/missing.png"}) {
        auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_TRUE(res->status == 403 || res->status == 404) << path << " gave " << res->status;
        // The word minVersion marks the text of content.json, so a refusal that still carried that
        // file's content would fail here.
        EXPECT_EQ(res->body.find("minVersion"), std::string::npos) << path;
    }
}

TEST_F(DevServerTest, BadRequestsAreRefusedAndChangeNothing) {
    int64_t id = login("sender")["role"]["id"].asInt64();
    Json::Value noDevice = loginRequest("x");
    // Each of these three requests is valid but for one thing: a key removed, a text where the id
    // must be a number, and 4 stars where 3 is the most.
    noDevice.removeMember("deviceId");
    Json::Value wrongKind = loginRequest("y");
    wrongKind["role"]["id"] = "ten";
    Json::Value badStars = loginRequest("z");
    badStars["levelStores"].append(levelStore(1, 10, 4));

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
             {"nested too deep", "/tova/login.action", std::string(5000, '[') + std::string(5000, ']'), 400},
             {"deep inside a request", "/tova/loadRole.action",
              "{\"role\":" + std::string(2000, '[') + std::string(2000, ']') + "}", 400},
             {"unknown action", "/tova/fly.action", "{}", 404},
             {"too large", "/tova/login.action", std::string(DevServer::kMaxBody + 1, ' '), 413},
         }) {
        // The bodies go through postText as raw text, because action() could not send malformed
        // JSON.
        Reply r = postText(c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.name;
        // An oversized body is judged by its status alone; the other refusals must also explain
        // themselves in a JSON error text.
        if (c.status != 413) {
            EXPECT_TRUE(r.body["error"].isString()) << c.name;
        }
    }
    // none of the refused logins made an account: the next new device gets the next id
    EXPECT_EQ(login("after")["role"]["id"].asInt64(), id + 1);
}

TEST_F(DevServerTest, ConcurrentLoginsOfOneDeviceShareOneRole) {
    // Sixteen clients at once, each logging in four times.
    constexpr size_t kClients = 16;
    std::vector<std::thread> threads;
    // Each thread writes only its own elements, so the vector needs no lock, and it is read after
    // all threads have been joined.
    std::vector<int64_t> ids(kClients * 4);
    for (size_t client = 0; client < kClients; ++client) {
        // client is captured by value because the loop changes it while the threads are running.
        threads.emplace_back([&, client] {
            // Client 3 takes requests 3, 19, 35 and 51. The step of 16 is even, so a client stays
            // with odd or even numbers: odd clients always log in as the shared device, and even
            // ones use a new device each time.
            for (size_t i = client; i < ids.size(); i += kClients) {
                Reply r = action("login", loginRequest(i % 2 ? "same-device" : "device-" + std::to_string(i)));
                ids[i] = r.body["role"]["id"].asInt64();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    std::set<int64_t> distinct(ids.begin(), ids.end());
    // A request that failed leaves id 0 behind, because its reply has no role.
    EXPECT_EQ(distinct.count(0), 0u);
    // With 64 requests, 32 even ones give 32 roles and the odd ones share one more, 33 in all.
    EXPECT_EQ(distinct.size(), ids.size() / 2 + 1);  // every even request a device of its own, the odd ones shared
}

TEST_F(DevServerTest, DataSurvivesARestart) {
    Json::Value request = loginRequest("keeper");
    request["levelStores"].append(levelStore(4, 777, 3));
    int64_t id = action("login", request).body["role"]["id"].asInt64();
    // The first server has to let go of the store before the second one opens it.
    server_.reset();
    startServer();  // a second instance on the same data folder
    Json::Value again = login("keeper");
    EXPECT_EQ(again["role"]["id"].asInt64(), id);
    // The second login sends no level results, so this one can only come from the data folder.
    ASSERT_EQ(again["levelStores"].size(), 1u);
    EXPECT_EQ(again["levelStores"][0]["score"].asInt(), 777);
}

// The coins in the answer are the device's own plus 60 for each paid order: 100 + 60 = 160 with
// one and 100 + 2 * 60 = 220 with two. Without orders the snapshot only gets limited: -5 coins
// become 0 and 9 lives become 5.
TEST_F(DevServerTest, TheDevicesPlayStateStandsAndPurchasesAddToIt) {
    // Product 101 is a pack of 60 coins. The device logs in with nothing and plays before it sends its snapshot.
    enum class Flow { SnapshotOnly, PaidOnThePage, AppStoreReceipt };
    struct Case {
        const char* name;
        Flow flow;
        int orders;  // product orders paid before the snapshot is sent
        int localCoin, localLife;
        int coin, life;  // what the answer's role holds
    };
    for (const Case& c : std::vector<Case>{
             {"loadRole after local progress", Flow::SnapshotOnly, 0, 100, 3, 100, 3},
             {"lives and coins stay within what a client stores", Flow::SnapshotOnly, 0, -5, 9, 0, 5},
             {"product paid on the page, then loadRole", Flow::PaidOnThePage, 1, 100, 4, 160, 4},
             {"two paid, the first answer lost", Flow::PaidOnThePage, 2, 100, 4, 220, 4},
             {"product bought in the app store, commitOrder", Flow::AppStoreReceipt, 1, 100, 2, 160, 2},
         }) {
        SCOPED_TRACE(c.name);
        // The case's name is part of the device name, so each case starts with a new account and
        // owes nothing to the one before.
        int64_t id = loginId(std::string("state-") + c.name);
        Json::Value snapshot = role(id, c.localCoin, c.localLife, 0);
        Reply answer;
        if (c.flow == Flow::AppStoreReceipt) {
            // The arguments say good type 2 (a product), good 101, one piece. This flow never
            // visits the payment page; the commitOrder request carries the snapshot and completes
            // the purchase.
            std::string orderId = openOrder(orderRequest(id, 2, 101, 1, c.localCoin, Json::nullValue, "appstore"));
            Json::Value commit;
            commit["type"] = 100;
            commit["goodId"] = 101;
            commit["count"] = 0;
            commit["orderId"] = orderId;
            commit["payType"] = "iap";
            commit["userId"] = static_cast<int32_t>(id);
            for (const char* k : {"clientId", "token", "version", "channel", "platform", "packageName", "deviceId"})
                commit[k] = "";
            commit["role"] = snapshot;
            answer = action("commitOrder", commit);
        } else {
            // All the orders are paid before any snapshot is sent, so a single answer has to bring
            // the coins of both. With no orders the loop does nothing and only loadRole runs.
            for (int i = 0; i < c.orders; ++i) {
                payOnThePage(openOrder(orderRequest(id, 2, 101, 1, c.localCoin, Json::nullValue)));
            }
            Json::Value load;
            load["role"] = snapshot;
            answer = action("loadRole", load);
        }
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body["role"]["coin"].asInt(), c.coin);
        EXPECT_EQ(answer.body["role"]["life"].asInt(), c.life);

        // the client writes the answer's role; sending it back is not credited again
        Json::Value again;
        // The role goes back exactly as the server answered it, with all its members, as a client
        // would that stores the answer. Both loadRole and login must then leave the coins alone.
        again["role"] = answer.body["role"];
        EXPECT_EQ(action("loadRole", again).body["role"]["coin"].asInt(), c.coin);
        Json::Value relogin = loginRequest(std::string("state-") + c.name);
        relogin["role"] = answer.body["role"];
        EXPECT_EQ(action("login", relogin).body["role"]["coin"].asInt(), c.coin);
    }
}

TEST_F(DevServerTest, CountsStopAtTheLargest32BitValue) {
    int64_t id = loginId("rich");
    Json::Value full = loginRequest("rich");
    // The snapshot needs the real id to be taken over; its coins are already at the limit.
    full["role"] = role(id, INT_MAX, 5);
    ASSERT_EQ(action("login", full).body["role"]["coin"].asInt(), INT_MAX);
    payOnThePage(openOrder(orderRequest(id, 2, 101, 1, INT_MAX, Json::nullValue)));
    // The 60 coins bought on top of INT_MAX must neither wrap round to a negative number nor be
    // refused: the sum stays at the limit.
    EXPECT_EQ(action("login", full).body["role"]["coin"].asInt(), INT_MAX);

    Json::Value local(Json::arrayValue);
    local.append(propStore(2, INT_MAX - 1));
    // INT_MAX - 1 plus 3 would pass the limit by 2, so the count has to stop at INT_MAX.
    payOnThePage(openOrder(orderRequest(id, 1, 2, 3, 0, local)));
    ASSERT_EQ(holdings(id).size(), 1u);
    EXPECT_EQ(holdings(id)[0]["countNum"].asInt(), INT_MAX);
}

TEST_F(DevServerTest, AThrownActionIsUndoneAndTheNextRequestWorks) {
    server_.reset();  // this test drives the store and the actions in-process
    devserver::GameStore store;
    devserver::Content content;
    std::string error;
    // The store gets a folder of its own, apart from the one the fixture's server used.
    ASSERT_TRUE(store.open(data_ / "direct", &error)) << error;
    ASSERT_TRUE(content.load(gameContent(), &error)) << error;
    devserver::GameActions actions(content, store);

    // The exception must not leave transaction(); it comes back as false. The lambda spells out
    // its bool result because it has no return statement to deduce it from.
    EXPECT_FALSE(store.transaction([&]() -> bool {
        devserver::RoleRow row;
        row.deviceId = "thrown";
        store.createRole(row);
        throw std::runtime_error("an action failed half-way");
    }));
    // A login through the same store shows that the failed transaction did not leave it unusable
    // for the next one.
    devserver::ActionResult after = actions.handle("login", loginRequest("after-throw"), "http://127.0.0.1/");
    EXPECT_EQ(after.status, 200) << after.body;
    store.transaction([&] {
        // The role was created before the throw, so finding no trace of its device means the
        // insert was rolled back.
        EXPECT_FALSE(store.roleIdForDevice("thrown").has_value());
        return true;
    });
}

TEST_F(DevServerTest, ContentOfAWrongKindStopsTheStart) {
    struct Case {
        const char* name;
        const char* catalogue;
        size_t index;
        const char* key;
        Json::Value value;
        std::string named;  // what the message must name
    };
    for (const Case& c : std::vector<Case>{
             {"number as a string", "products", 0, "num", "60", "\"products[0].num\" must be a 32-bit integer"},
             {"missing key", "levels", 2, "difct", Json::nullValue, "\"levels[2].difct\" is missing"},
             {"fraction for an integer", "badges", 1, "level", 1.5, "\"badges[1].level\" must be a 32-bit integer"},
             {"number for a text", "commons", 0, "mvalue", 1800, "\"commons[0].mvalue\" must be a string"},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, because copyContent() cannot copy over the files
        // of the case before.
        std::filesystem::remove_all(data_);
        std::filesystem::path content = copyContent();
        std::ifstream in(content / "content.json");
        Json::Value root = parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        // A null value in the table stands for removing the key, not for writing null.
        if (c.value.isNull()) {
            // The index is cast to int because jsoncpp has several integer overloads of the
            // subscript and size_t matches none of them exactly.
            root[c.catalogue][static_cast<int>(c.index)].removeMember(c.key);
        } else {
            root[c.catalogue][static_cast<int>(c.index)][c.key] = c.value;
        }
        std::ofstream(content / "content.json") << compact(root);

        // A separate server object, so the fixture's own one is left alone; start() has to fail
        // and explain itself through error.
        DevServer refused(options(content));
        std::string error;
        EXPECT_FALSE(refused.start(&error));
        EXPECT_NE(error.find("content.json"), std::string::npos) << error;
        // The message must name the entry by its path, such as products[0].num, so that a content
        // author can find it in the file.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST_F(DevServerTest, MessagesReachEveryKnownFriendAndSkipUnknownIds) {
    int64_t sender = loginId("sender");
    int64_t friendId = loginId("friend");
    struct Case {
        const char* action;
        int type;
    };
    for (Case c : {Case{"sendHeart", 2}, Case{"needHelp", 1}}) {
        SCOPED_TRACE(c.action);
        Json::Value send;
        send["rid"] = Json::Int64(sender);
        // The unknown id comes first, so a server that stopped at it would never reach the friend.
        // The sender is in the list too and must be skipped. The explicit int64_t values give the
        // list one element type.
        for (int64_t to : {int64_t{999999}, friendId, int64_t{1001}, sender}) send["toids"].append(Json::Int64(to));
        Reply r = action(c.action, send);
        EXPECT_EQ(r.status, 200) << r.body;

        Json::Value load;
        load["rid"] = Json::Int64(friendId);
        load["targetTime"] = 0;
        int received = 0;
        // The type is compared as well because the heart of the first round may still be in the
        // list when the second round counts its request.
        for (const Json::Value& m : messagesOf(load)) received += m["rid"].asInt64() == sender && m["type"] == c.type;
        EXPECT_EQ(received, 1);
        load["rid"] = Json::Int64(sender);
        for (const Json::Value& m : messagesOf(load)) EXPECT_NE(m["rid"].asInt64(), sender);  // none to itself
    }
}

TEST_F(DevServerTest, ASecondServerOnABusyPortIsRefused) {
    std::string port = std::to_string(server_->port());
    DevServerOptions same = options();
    same.port = server_->port();
    // A data folder of its own leaves the port as the only thing the two servers compete for.
    same.data = data_ / "second";
    DevServer second(same);
    std::string error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(error.find("127.0.0.1:" + port), std::string::npos) << error;

    // the program says so and exits with 1 (the time limit only guards against it serving)
    std::filesystem::path err = data_ / "second.err";
    // Runs the real program through the shell, with standard output dropped and errors sent to a
    // file. If the time limit struck, timeout would exit with 124, so the check for 1 below would
    // still fail.
    std::string command = std::string("timeout 20 '") + TOVA_DEVSERVER_BINARY + "' --port " + port + " --content '" +
                          gameContent().string() + "' --data '" + (data_ / "third").string() + "' >/dev/null 2>'" +
                          err.string() + "'";
    int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit, which this makes sure of first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream message(err);
    std::string text((std::istreambuf_iterator<char>(message)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot listen on 127.0.0.1:" + port), std::string::npos) << text;

    // the first server still answers
    EXPECT_EQ(loginId("still-here") > 0, true);
}

TEST_F(DevServerTest, ARequestPathIsLoggedWithItsControlBytesEscaped) {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The sink may be called from a server thread while the test reads the lines, hence the mutex
    // on both sides. The previous sink is kept so that it can be put back.
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    // decoded, the path holds a line break, a forged request line and a terminal's clear-screen sequence
    auto res = client().Get("/res6/a%0aGET%20/forged%20200%201ms%1b[2J");
    ASSERT_TRUE(res);
    std::vector<std::string> seen;
    // Polls every 2 ms, up to 500 times, so it waits about a second at most and stops as soon as a
    // line has arrived.
    for (int i = 0; i < 500 && seen.empty(); ++i) {  // the server logs after it has answered
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard lock(mutex);
        seen = lines;
    }
    // Put back before the ASSERT, which may leave the test early: the sink refers to local
    // variables that end with it.
    engine::setLogSink(previous);
    ASSERT_EQ(seen.size(), 1u);
    // Compares the start of the line only. The line break must appear as the four characters \x0a
    // and the escape byte as \x1b, while the decoded spaces stay as they are; whatever follows the
    // status is left open.
    EXPECT_EQ(seen[0].rfind("GET /res6/a\\x0aGET /forged 200 1ms\\x1b[2J " + std::to_string(res->status) + " ", 0),
              0u)
        << seen[0];
}

TEST_F(DevServerTest, NamesTheListsCannotHoldAreLeftOut) {
    server_.reset();
    std::filesystem::path content = copyContent();
    // Two names hold control characters. The others are not valid UTF-8: a lone Latin-1 byte, an
    // overlong form of the slash, and an encoded surrogate.
    std::vector<std::string> odd = {"line\nbreak.txt", "bell\x07.txt", "latin1-\xe9.txt", "overlong-\xc0\xaf.txt",
                                    "surrogate-\xed\xa0\x80.txt"};
    // These are valid UTF-8 but contain characters that XML has to escape, so they must stay in
    // the lists.
    std::vector<std::string> kept = {"caf\xc3\xa9 & <b>.txt", "quote\"s.txt"};
    for (const std::string& name : odd) std::ofstream(content / "res6" / name) << "odd";
    for (const std::string& name : kept) std::ofstream(content / "res6" / name) << "kept";
    // The server is started after the files are in place, with the changed copy instead of the
    // game's own content.
    startServer(content);

    std::string md5 = client().Get("/res6/md5.xml")->body;
    XmlNames names;
    engine::SaxParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&names);
    // Reading the document with the client's parser shows both that it is well-formed and that the
    // escaped names come back as they were.
    ASSERT_TRUE(parser.parse(md5.data(), md5.size())) << parser.errorText() << "\n" << md5;
    // The names are expected in byte order, with the added ones sorted in among the game's own
    // files.
    std::vector<std::string> expected = {"caf\xc3\xa9 & <b>.txt", "home_bg.png", "news.txt", "quote\"s.txt",
                                         "server_banner.png", "server_notice.txt"};
    EXPECT_EQ(names.names, expected);
    // The plain list carries the same names in the same order, without any escaping.
    EXPECT_EQ(client().Get("/res6.list")->body,
              "caf\xc3\xa9 & <b>.txt,home_bg.png,news.txt,quote\"s.txt,server_banner.png,server_notice.txt");
}

}  // namespace
