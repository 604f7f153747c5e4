/*
 * Runs the SDK's login and pay calls against an in-process devserver and checks what comes back as
 * log lines, script events, order codes and the server's own answers. The fixture starts the
 * server first, because the environment variables need its port, and then installs the Java side
 * and a capturing log sink. A case opens an order over plain HTTP, starts an SDK call and advances
 * the director until the awaited effect shows. Java side, log sink, SDK client and environment are
 * process-wide, so they are put back before the next case.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Tokens.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "host/desktop/DevServerJavaSide.h"
#include "host/platform/JavaSide.h"
#include "host/platform/SdkClient.h"
#include "host/platform/SdkService.h"
#include "store/DatabaseDao.h"
#include "store/UserInfo.h"
#include "tests/scene/RecordingScriptEngine.h"
#include "tests/support/InProcessDevServer.h"
#include "tests/support/StepUntil.h"
#include "util/TypeUtil.h"

namespace {

// The reader's error text and success flag are dropped: a malformed answer is noticed only through
// the values read from it, since a missing member reads as 0 or as an empty string.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &v, nullptr);
    return v;
}

// An empty indentation makes the writer put the whole value on one line.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v);
}

// Collects the codes in the order they arrive; message and extras are ignored.
struct OrderEnds : SdkClient {
    std::vector<int> codes;
    void onOrderEnd(int code, const std::string&, const Extras&) override { codes.push_back(code); }
    ~OrderEnds() override = default;
};

// A devserver on a free port as the resource root, the player's Java side installed, and the engine log captured.
class DevServerJavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and case name keep the folders of parallel test processes and of different
        // cases apart.
        data =
            std::filesystem::temp_directory_path() / ("tova-desktop-java-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data);
        // A fatal failure inside the helper only leaves the helper. The wrapper ends SetUp as
        // well, before server->port() is reached on a server that may not exist.
        ASSERT_NO_FATAL_FAILURE(startDevServer(server, data));
        ::setenv("TOVA_RESOURCES", ("http://127.0.0.1:" + std::to_string(server->port()) + "/").c_str(), 1);
        ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(server->port()) + "/tova/").c_str(), 1);
        JavaSide::install(&side);
        // The sink captures this fixture, so TearDown has to restore the previous one while the
        // fixture still exists.
        previousSink = engine::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    // Undoes the setup from the outside in: no log line, order end or Java call may reach the
    // fixture any more when the server goes, and the folder it ran on is deleted last.
    void TearDown() override {
        engine::setLogSink(previousSink);
        SdkService::shared()->setClient(nullptr);
        JavaSide::install(nullptr);
        // Clears the names that only some cases set as well; unsetting an absent one does nothing.
        for (const char* name : {"TOVA_RESOURCES", "TOVA_SERVER", "TOVA_PAY", "TOVA_SOCIAL_NICK"}) ::unsetenv(name);
        engine::Director::shared()->purge();
        server.reset();
        std::filesystem::remove_all(data);
    }

    // Each step gives the game a 60th of a second and the network 2 ms of real time. The two
    // clocks are not tied: 60 steps are one game second but only about 120 ms of sleep.
    static bool runUntil(const std::function<bool()>& done) {
        return stepUntil(done, [] {
            engine::Director::shared()->advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    }
    // Looks through everything logged since SetUp, so a text that has already appeared once
    // satisfies a later wait at once.
    bool logged(const std::string& text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // An open order of the device's player for three of prop 2, as the game server gives it to the payment page.
    std::string openOrder(const std::string& device) {
        // The login must come first, because its answer carries the player id the order has to
        // name. The id stays in userId, where propCount() and the binding case read it.
        httplib::Client client("127.0.0.1", server->port());
        Json::Value login = parse(R"({"type":100,"version":"1.22",
            "channel":"Official_and","platform":"android","packageName":"com.vantu.zorbi","nickName":"",
            "role":{"id":0,"status":0,"gender":0,"life":0,"coin":0,"payTimes":0,"nickname":"","area":"",
                    "figureUrl":"","money":0.0,"targetTime":0,"updateTime":0},
            "levelStores":null,"badgeStores":null,"propStores":null})");
        for (const char* key : {"clientId", "token", "deviceId"}) login[key] = device;
        auto loggedIn = client.Post("/tova/login.action", compact(login), "application/json");
        userId = parse(loggedIn->body)["loginResponse"]["role"]["id"].asInt();
        Json::Value order = parse(R"({"type":100,"goodId":2,"count":3,"payType":"alipay","otherId":-1,
            "version":"1.22","channel":"Official_and",
            "platform":"android","packageName":"com.vantu.zorbi","propStores":null,"goodType":1,"coin":0})");
        // The same device string as in the login, so that the order comes from the player just
        // logged in.
        for (const char* key : {"clientId", "token", "deviceId"}) order[key] = device;
        order["userId"] = userId;
        auto created = client.Post("/tova/createOrder.action", compact(order), "application/json");
        return parse(created->body)["createOrderResponse"]["msg"].asString();
    }
    // Asks the server rather than the local store. Only the first entry is read, which is enough
    // for a player who ordered a single kind of prop; no entry counts as 0.
    int propCount() {
        httplib::Client client("127.0.0.1", server->port());
        // For player 7 the body is {"goodId":-1,"rid":7}.
        auto answer = client.Post("/tova/userPropStore.action", R"({"goodId":-1,"rid":)" + std::to_string(userId) + "}",
                                  "application/json");
        Json::Value props = parse(answer->body)["userPropStoreResponse"]["propStores"];
        return props.empty() ? 0 : props[0]["countNum"].asInt();
    }

    // Holds the server's files and, in the binding case, the client's store in a subfolder, so one
    // removal clears both.
    std::filesystem::path data;
    std::unique_ptr<devserver::DevServer> server;
    DevServerJavaSide side;
    std::vector<std::string> log;
    engine::LogSink previousSink;
    // 0 until openOrder() has logged a player in.
    int userId = 0;
};

TEST_F(DevServerJavaSideTest, SocialLoginComesBackThroughDoBindingAndBindsTheStoredProfile) {
    openOrder("DEVICE-BIND");  // a player the game server knows
    const std::string store = (data / "client").string() + "/";
    ::setenv("TOVA_DATA_DIR", store.c_str(), 1);
    DatabaseDao::initdb();
    TypeUtil::init();  // as the launch does: the channel maps the answer by its type table
    // Saved without nickname or status, so the values checked at the end can only come from the
    // binding, while the 3 lives must survive it.
    UserInfo profile;
    profile.setId(userId);
    profile.setLife(3);
    DatabaseDao::setUserInfo(profile);
    DatabaseDao::setUserId(userId);
    RecordingScriptEngine script;
    engine::ScriptEngineManager::setCurrent(&script);
    ::setenv("TOVA_SOCIAL_NICK", "Kai", 1);
    SdkService::shared()->login(5);
    // Waiting for the last of the three steps lets the checks below look for the earlier ones
    // without waiting again.
    ASSERT_TRUE(runUntil([&] { return logged("doBinding...3"); }));
    EXPECT_TRUE(logged("doBinding...1"));
    // The account id is "qq" plus the first 16 characters of the nickname's hash; type 106 turns
    // up again as the stored status.
    EXPECT_TRUE(logged("bindId=qq" + devserver::Tokens::hash("Kai").substr(0, 16) + " type=106"));
    // The 5 given to login() is handed through and names the script handler that gets the final
    // event.
    EXPECT_TRUE(logged("handler=5"));
    EXPECT_TRUE(logged("doBinding...2"));
    // The game server accepts the binding: the platform's token is the one it handed out.
    ASSERT_TRUE(runUntil([&] { return logged("response code: "); }));
    EXPECT_TRUE(logged("response code: 200"));
    // The answer binds the stored profile under the platform's nickname and stores the seeded friends.
    ASSERT_TRUE(runUntil([&] { return !script.booleanEvents.empty(); }));
    EXPECT_EQ(script.booleanEvents, (std::vector<std::pair<int, bool>>{{5, true}}));
    UserInfo* bound = DatabaseDao::getUserInfo(userId);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getStatus(), 106);
    EXPECT_EQ(bound->getNickname(), "Kai");
    EXPECT_EQ(bound->getLife(), 3);
    EXPECT_GT(DatabaseDao::getFriendList()->count(), 0u);
    // The recording engine is a local, so it must not stay current after this case.
    engine::ScriptEngineManager::setCurrent(nullptr);
    DatabaseDao::setUserId(0);
    ::unsetenv("TOVA_DATA_DIR");
}

// Both endings report code 1; only the server's prop count tells a paid order, 3, from a cancelled
// one, 0.
TEST_F(DevServerJavaSideTest, PaymentPageEndsThroughPayCallback) {
    struct Case {
        const char* pay;
        int credited;
    };
    // The row without TOVA_PAY must come first: the variable set by the cancel row stays until
    // TearDown.
    for (const Case c : {Case{nullptr, 3}, Case{"cancel", 0}}) {
        if (c.pay) ::setenv("TOVA_PAY", c.pay, 1);
        // A player of its own for each row, so the 3 props of the first cannot show up in the
        // second count.
        const std::string orderInfo = openOrder(c.pay ? "DEVICE-CANCEL" : "DEVICE-PAY");
        ASSERT_FALSE(orderInfo.empty());
        OrderEnds client;
        SdkService::shared()->setClient(&client);
        SdkService::shared()->pay(0, orderInfo);
        EXPECT_TRUE(client.codes.empty()) << "the page ends after the call that opened it";
        ASSERT_TRUE(runUntil([&] { return !client.codes.empty(); })) << (c.pay ? c.pay : "pay");
        EXPECT_EQ(client.codes, std::vector<int>{1});
        EXPECT_EQ(propCount(), c.credited);
        // The client lives for one pass of the loop, so it is unregistered before it goes.
        SdkService::shared()->setClient(nullptr);
    }
}

// A devserver that does not answer: the login brings nothing back, the page still ends.
TEST_F(DevServerJavaSideTest, DevServerDown) {
    // The order has to be opened while the server still answers.
    const std::string orderInfo = openOrder("DEVICE-DOWN");
    server->stop();
    SdkService::shared()->login(5);
    ASSERT_TRUE(runUntil([&] { return logged("the social platform gave no account"); }));
    EXPECT_TRUE(logged("sdk/login failed"));
    // Without an account the binding is not even begun, so none of its steps may be in the log.
    EXPECT_FALSE(logged("doBinding"));

    OrderEnds client;
    SdkService::shared()->setClient(&client);
    SdkService::shared()->pay(0, orderInfo);
    ASSERT_TRUE(runUntil([&] { return !client.codes.empty(); }));
    EXPECT_TRUE(logged("pay failed"));
}

}  // namespace
