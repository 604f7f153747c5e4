/*
 * Drives whole purchases, from pay() through order, payment and refresh, against a real devserver
 * running in the test process. The game talks to a forwarding proxy, which records the requests
 * and keeps the game's address stable when the server behind it restarts. A flow holds a reference
 * to itself while it is busy, so the tests hold a second one and wait until theirs is the only one
 * left. What was bought is then read from the local store, and script calls, dialogs and log lines
 * show how the flow ended. Environment variables choose the channel and the payment's outcome, and
 * must be set before the purchase that depends on them.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "DialogFixture.h"
#include "devserver/DevServer.h"
#include "engine/base/Log.h"
#include "engine/io/HttpService.h"
#include "host/ActivityCallbacks.h"
#include "host/desktop/DevServerJavaSide.h"
#include "host/platform/JavaSide.h"
#include "host/platform/SdkServiceAndroidImpl.h"
#include "protocol/HttpClient.h"
#include "protocol/RequestValues.h"
#include "protocol/StoredRole.h"
#include "screens/PayLayer.h"
#include "screens/Payer.h"
#include "store/DatabaseDao.h"
#include "tests/support/ChannelLogin.h"
#include "tests/support/ForwardingProxy.h"
#include "tests/support/InProcessDevServer.h"
#include "tests/support/StepUntil.h"
#include "util/TypeUtil.h"

namespace {

// The player's Java side, whose payment pages can be held open: a held page is only recorded.
struct HoldingJavaSide : DevServerJavaSide {
    struct Page {
        std::string orderInfo;
        int handle;
    };
    bool hold = false;
    std::vector<Page> pages;
    // The page is recorded before the hold is looked at, so pages counts the opened pages of both
    // kinds. A held page ends only when a test passes its handle to
    // ActivityCallbacks::payCallback.
    void openPage(int kind, const std::string& orderInfo, int handle) override {
        pages.push_back({orderInfo, handle});
        if (!hold) DevServerJavaSide::openPage(kind, orderInfo, handle);
    }
};

// A devserver on a free port behind a forwarding proxy, the player's Java side, the dialogs' pictures and texts,
// and a store whose player has logged in with 40 coins. Script handlers are recorded.
class PurchaseFlowTest : public DialogTest {
protected:
    // The steps build on each other: the proxy needs the server's port, the addresses in the
    // environment need the proxy's port, and the login at the end needs the Java side, the store
    // and those addresses.
    void SetUp() override {
        DialogTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before ResourceMgr::init runs.
        std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
            << R"(<resources><string name="lbl_sys_network_title">Network</string>)"
               R"(<string name="lbl_sys_network_msg">Connecting</string>)"
               R"(<string name="lbl_handling">Handling</string>)"
               R"(<string name="pay_fail">Payment ended</string></resources>)";
        ResourceMgr::init();
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's directories.
        root =
            std::filesystem::temp_directory_path() / ("tova-purchase-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        ::setenv("TOVA_DATA_DIR", (root / "data").c_str(), 1);
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        startServer();
        proxy = std::make_unique<ForwardingProxy>(server->port());
        const std::string base = "http://127.0.0.1:" + std::to_string(proxy->port()) + "/";
        ::setenv("TOVA_SERVER", (base + "tova/").c_str(), 1);
        ::setenv("TOVA_RESOURCES", base.c_str(), 1);
        JavaSide::install(&side);
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previousSink = engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        TypeUtil::init();
        DatabaseDao::initdb();
        logIn();
    }
    // Exchanges still under way are given the chance to finish first, while the server, the Java
    // side and the store directory they may need are still there. The proxy goes before the server
    // it forwards to.
    void TearDown() override {
        runUntil([] { return engine::HttpService::shared().pendingCount() == 0; });
        SdkService::shared()->setClient(nullptr);
        JavaSide::install(nullptr);
        engine::setLogSink(previousSink);
        for (const char* name :
             {"TOVA_DATA_DIR", "TOVA_MAC", "TOVA_SERVER", "TOVA_RESOURCES", "TOVA_PAY", "TOVA_CHANNEL"})
            ::unsetenv(name);
        proxy.reset();
        server.reset();
        std::filesystem::remove_all(root);
        DialogTest::TearDown();
    }

    // The directory is the same on each call, so a server started again within a test finds what
    // the earlier one stored.
    void startServer() { startDevServer(server, root / "server"); }

    // Pays the order of a held page at the devserver, as the page would, without reporting its end.
    void payAtTheServer(const HoldingJavaSide::Page& page) {
        // Takes the order id from the page's own text and goes straight to the server's port, so
        // the payment does not appear among the proxy's recorded requests. The flow learns nothing
        // of it until its page is reported or it gives up waiting.
        const std::string orderId = parseJson(page.orderInfo)["orderId"].asString();
        httplib::Client direct("127.0.0.1", server->port());
        auto paid = direct.Post("/pay", "orderId=" + orderId, "application/x-www-form-urlencoded");
        ASSERT_TRUE(paid && paid->status == 200);
    }
    // The count of prop goodId that the last order sent as the local holding (-1: none sent).
    int lastOrderedHolding(int goodId) const {
        // At least one createOrder must have been sent, since back() has no meaning on an empty
        // list. Earlier orders are ignored: only the newest tells what the store held when it was
        // made.
        const Json::Value order = proxy->requests("createOrder").back();
        for (const Json::Value& held : order["propStores"])
            if (held["goodId"].asInt() == goodId) return held["countNum"].asInt();
        return -1;
    }

    // The loading screen's part: the login, its role in the store as the current player's, 40 coins on it.
    void logIn() {
        engine::Ref<LoginResponse> login = logInThroughChannel(step);
        ASSERT_TRUE(login);
        // A copy is changed and stored, so the 40 coins exist in the local role and the login
        // response stays as it came. The user id is set after the write and makes this role the
        // current player's.
        Role role = login->role;
        role.coin = 40;
        StoredRole::write(role);
        DatabaseDao::setUserId(role.id);
        playerId = role.id;
    }

    // One engine frame and a short real pause: the frame moves the game on, and the pause gives
    // the server and network threads time to answer.
    static void step() {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    static bool runUntil(const std::function<bool()>& done) { return stepUntil(done, step); }
    // The flow has let go of itself: only the test's reference is left, and no exchange is under way.
    static bool released(const engine::Object* flow) {
        // The pending count belongs to the shared service, so an exchange started by another flow
        // also keeps this from being true.
        return flow->retainCount() == 1 && engine::HttpService::shared().pendingCount() == 0;
    }
    // Searches all lines since SetUp or the last log.clear(). A test that needs to know when a
    // line was written has to clear the log first.
    bool logged(const std::string& text) const {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    UserInfo* profile() const { return DatabaseDao::getUserInfo(playerId); }
    // Handler numbers are chosen by the tests, which is how calls from different flows in one test
    // are told apart.
    int handlerCalls(int handler) const {
        int calls = 0;
        for (const auto& event : script.menuEvents) calls += event.handler == handler;
        return calls;
    }

    std::filesystem::path root;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<ForwardingProxy> proxy;
    HoldingJavaSide side;
    std::vector<std::string> log;
    engine::LogSink previousSink;
    int64_t playerId = 0;
};

// Buys three of prop 2 while two of prop 1 are already held, then checks the order, the credit and
// the common time stamp on both rows.
TEST_F(PurchaseFlowTest, PropPurchaseCreditsThePropAndStampsEveryHoldingOnce) {
    PropStoreInfo held;
    held.setGoodId(1);
    held.setCountNum(2);
    // An old stamp, so that the later comparison shows this row was stamped again although its
    // count stays at 2.
    held.setUpdateTime(1000);
    DatabaseDao::setPropStoreInfo(held);

    engine::Ref<PayLayer> flow(PayLayer::create());
    flow->pay(2, 3);
    EXPECT_EQ(dialogs().size(), 1u) << "the network wait";
    // A second pay on a busy flow must change nothing. The single createOrder below, still with
    // good 2 and count 3, confirms that this call sent none.
    flow->pay(1, 1);
    EXPECT_TRUE(logged("a purchase is under way"));
    // Cut to whole seconds like the stamps it is compared with. If the purchase starts at 12.9 s,
    // this gives 12000, and a stamp of 12000 still passes; a bound in exact milliseconds would
    // reject it.
    const int64_t before = static_cast<int64_t>(std::time(nullptr)) * 1000;
    ASSERT_TRUE(runUntil([&] { return released(flow.get()); }));
    const int64_t after = static_cast<int64_t>(std::time(nullptr)) * 1000;

    std::vector<Json::Value> orders = proxy->requests("createOrder");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["goodType"], 1);
    EXPECT_EQ(orders[0]["goodId"], 2);
    EXPECT_EQ(orders[0]["count"], 3);
    EXPECT_EQ(orders[0]["coin"], 0);
    EXPECT_EQ(orders[0]["payType"], "alipay");
    // Only what was held before the purchase is sent: prop 1 with its count of 2. Prop 2 has no
    // row yet.
    ASSERT_EQ(orders[0]["propStores"].size(), 1u);
    EXPECT_EQ(orders[0]["propStores"][0]["countNum"], 2);
    EXPECT_EQ(side.pages.size(), 1u);
    EXPECT_EQ(proxy->requests("userPropStore").size(), 1u);

    PropStoreInfo* kept = DatabaseDao::getPropStoreInfo(1);
    PropStoreInfo* bought = DatabaseDao::getPropStoreInfo(2);
    ASSERT_TRUE(kept && bought);
    EXPECT_EQ(kept->getCountNum(), 2);
    EXPECT_EQ(bought->getCountNum(), 3);
    for (const PropStoreInfo* row : {kept, bought}) {
        EXPECT_EQ(row->getStatus(), 1);
        EXPECT_EQ(row->getUpdateTime() % 1000, 0);
        EXPECT_GE(row->getUpdateTime(), before);
        EXPECT_LE(row->getUpdateTime(), after);
    }
    // Equal stamps show that both rows were written with one time and not each with its own.
    EXPECT_EQ(kept->getUpdateTime(), bought->getUpdateTime());
    EXPECT_TRUE(dialogs().empty());

    // The last reference must go before the next check, which expects the payment service to have
    // no client once the flow is destroyed.
    flow.reset();
    EXPECT_EQ(SdkServiceAndroidImpl::shared()->getClient(), nullptr);
}

// A channel that is not "appstore", the empty one included, pays through the page and refreshes through loadRole.
TEST_F(PurchaseFlowTest, ProductPurchaseOffTheAppStoreRefreshesTheRoleAndCallsTheScriptOnce) {
    // The null entry leaves the variable unset and the order then carries "Official_and". The
    // empty string is a channel that is set and is sent as it stands.
    const char* channels[] = {nullptr, ""};
    int coins = 40;
    for (const char* channel : channels) {
        if (channel) ::setenv("TOVA_CHANNEL", channel, 1);
        const int handler = channel ? 8 : 7;
        engine::Ref<Payer> flow(Payer::create(handler));
        flow->pay(101);
        ASSERT_TRUE(runUntil([&] { return released(flow.get()); })) << (channel ? "empty channel" : "android");

        const Json::Value order = proxy->requests("createOrder").back();
        EXPECT_EQ(order["goodType"], 2);
        EXPECT_EQ(order["count"], 1);
        // The order carries the coins held before the purchase: 40 in the first round and 100 in
        // the second. Each purchase adds 60, so the profile ends at 100 and then 160.
        EXPECT_EQ(order["coin"], coins);
        EXPECT_TRUE(order["propStores"].isNull());
        EXPECT_EQ(order["payType"], "alipay");
        EXPECT_EQ(order["channel"], channel ? channel : "Official_and");
        coins += 60;
        EXPECT_EQ(profile()->getCoin(), coins);
        EXPECT_EQ(handlerCalls(handler), 1);
        EXPECT_TRUE(dialogs().empty());
        // Destroying the flow is what gives its script handler back, so the removal can only be
        // checked after this.
        flow.reset();
        EXPECT_EQ(script.removedHandlers.back(), handler);
    }
    // Both counts run over the whole test: one refresh for each of the two purchases, and no
    // commit, which belongs to the App Store path.
    EXPECT_EQ(proxy->requests("loadRole").size(), 2u);
    EXPECT_TRUE(proxy->requests("commitOrder").empty());
    EXPECT_EQ(profile()->getPayTimes(), 2);
}

// The App Store's answer is simulated: code 5 has the payment (commit it), code 4 bought nothing.
TEST_F(PurchaseFlowTest, AppStorePurchaseCommitsOnCodeFiveAndEndsOnCodeFour) {
    ::setenv("TOVA_CHANNEL", "appstore", 1);
    // The expected coins and commits are totals over both rounds, while handlerCalls is for this
    // round's handler, whose number is the code itself.
    struct Case {
        int code;
        int coins;
        size_t commits;
        int handlerCalls;
    };
    // Code 5 must come first: it commits once and raises 40 coins to 100. Code 4 then has to leave
    // both totals as they are, which is why its row repeats 100 and 1.
    for (const Case c : {Case{5, 100, 1, 1}, Case{4, 100, 1, 0}}) {
        engine::Ref<Payer> flow(Payer::create(c.code));
        flow->pay(101);
        // A known order id means the order was answered and the flow now waits for the store's
        // report. No page is opened on this channel, so nothing would end the wait without the
        // call to onOrderEnd below.
        ASSERT_TRUE(runUntil([&] { return !flow->getOrderId().empty(); }));
        EXPECT_EQ(proxy->requests("createOrder").back()["payType"], "iap");
        EXPECT_EQ(flow->getGoodId(), 101);
        EXPECT_TRUE(logged("appStore: com.vantu.zorbi.good101"));
        EXPECT_TRUE(side.pages.empty());
        EXPECT_EQ(SdkServiceAndroidImpl::shared()->getClient(), flow.get());
        EXPECT_EQ(dialogs().size(), 1u) << "the handling wait";

        flow->onOrderEnd(c.code, "", {});
        ASSERT_TRUE(runUntil([&] { return released(flow.get()); })) << c.code;
        std::vector<Json::Value> commits = proxy->requests("commitOrder");
        ASSERT_EQ(commits.size(), c.commits) << c.code;
        if (c.code == 5) {
            EXPECT_EQ(commits[0]["orderId"], flow->getOrderId());
            EXPECT_EQ(commits[0]["goodId"], 101);
            EXPECT_EQ(commits[0]["count"], 0);
            EXPECT_EQ(commits[0]["role"]["id"], Json::Int64(playerId));
        }
        EXPECT_EQ(profile()->getCoin(), c.coins) << c.code;
        EXPECT_EQ(handlerCalls(c.code), c.handlerCalls) << c.code;
        EXPECT_TRUE(dialogs().empty()) << c.code;
    }
    EXPECT_TRUE(proxy->requests("loadRole").empty());
}

// The host ends while one flow was never paid and another waits for the App Store's report.
TEST_F(PurchaseFlowTest, FlowsStillHoldingThemselvesWhenTheHostEndsLetGo) {
    ::setenv("TOVA_CHANNEL", "appstore", 1);
    // A flow holds itself from its creation and not only from pay(). Without endAll this one would
    // keep its reference for good, since no payment will ever finish it.
    engine::Ref<PayLayer> neverPaid(PayLayer::create());
    engine::Ref<Payer> waiting(Payer::create(4));
    waiting->pay(101);
    ASSERT_TRUE(runUntil([&] { return !waiting->getOrderId().empty(); }));
    EXPECT_EQ(dialogs().size(), 1u);

    PurchaseFlow::endAll();
    EXPECT_EQ(neverPaid->retainCount(), 1u);
    EXPECT_EQ(waiting->retainCount(), 1u);
    EXPECT_TRUE(dialogs().empty());
    // Ending all flows is not a finished purchase, so the waiting flow's script must not be
    // called.
    EXPECT_EQ(handlerCalls(4), 0);
    waiting.reset();
    EXPECT_EQ(SdkServiceAndroidImpl::shared()->getClient(), nullptr);
}

// A refused order and an order that gets no answer end the flow at once: nothing is paid or called.
TEST_F(PurchaseFlowTest, AnOrderWithoutSuccessClosesTheWaitAndReleasesTheFlow) {
    // The refusal needs a running server and therefore comes first. The server is stopped in the
    // second round and stays stopped for the prop purchase after the loop.
    for (bool serverDown : {false, true}) {
        if (serverDown) server->stop();
        engine::Ref<Payer> flow(Payer::create(5));
        flow->pay(serverDown ? 101 : 999);  // the catalogue has no product 999
        EXPECT_EQ(dialogs().size(), 1u);
        ASSERT_TRUE(runUntil([&] { return released(flow.get()); })) << serverDown;
        EXPECT_TRUE(dialogs().empty()) << serverDown;
        // The flow is still alive here, unlike in the tests that drop it first: an order that
        // fails never leaves it behind as the payment service's client.
        EXPECT_EQ(SdkServiceAndroidImpl::shared()->getClient(), nullptr);
    }
    engine::Ref<PayLayer> props(PayLayer::create());
    props->pay(2, 1);
    ASSERT_TRUE(runUntil([&] { return released(props.get()); }));
    EXPECT_TRUE(dialogs().empty());

    // These lists cover the refused order and both unanswered ones together. None of them may have
    // opened a page, called a script or asked for a refresh.
    EXPECT_TRUE(side.pages.empty());
    EXPECT_TRUE(script.menuEvents.empty());
    EXPECT_TRUE(proxy->requests("loadRole").empty());
    EXPECT_TRUE(proxy->requests("userPropStore").empty());
    EXPECT_EQ(profile()->getCoin(), 40);
}

// The page opens and ends without a payment. Both kinds of flow must still close properly, while
// the store keeps its 40 coins and gains no row for prop 2.
TEST_F(PurchaseFlowTest, ACancelledPaymentCreditsNothing) {
    ::setenv("TOVA_PAY", "cancel", 1);
    engine::Ref<PayLayer> props(PayLayer::create());
    props->pay(2, 3);
    ASSERT_TRUE(runUntil([&] { return released(props.get()); }));
    EXPECT_EQ(DatabaseDao::getPropStoreInfo(2), nullptr);

    engine::Ref<Payer> product(Payer::create(6));
    product->pay(101);
    ASSERT_TRUE(runUntil([&] { return released(product.get()); }));
    EXPECT_EQ(profile()->getCoin(), 40);
    EXPECT_EQ(profile()->getPayTimes(), 0);
    EXPECT_EQ(handlerCalls(6), 1) << "the flow still ends with its script";
    EXPECT_EQ(side.pages.size(), 2u);
}

// The order is paid, then the game server restarts before the page's end refreshes the role.
TEST_F(PurchaseFlowTest, TheServerRestartedBetweenOrderAndRefreshLosesNoPurchase) {
    // Holding the page leaves room between the payment and its report, which is where the restart
    // has to happen.
    side.hold = true;
    engine::Ref<Payer> flow(Payer::create(3));
    flow->pay(101);
    ASSERT_TRUE(runUntil([&] { return side.pages.size() == 1; }));
    const std::string orderId = parseJson(side.pages[0].orderInfo)["orderId"].asString();
    httplib::Client direct("127.0.0.1", server->port());
    auto paid = direct.Post("/pay", "orderId=" + orderId, "application/x-www-form-urlencoded");
    ASSERT_TRUE(paid && paid->status == 200);

    // The old server is gone before the new one opens the same directory. The new one may listen
    // on another port, so the proxy is pointed at it, while the game goes on using the proxy's
    // address.
    server.reset();
    startServer();
    proxy->setUpstream(server->port());
    // Only now does the flow hear that its page has ended. Its refresh reaches the new server,
    // which must know the paid order from disk: 40 coins and 60 bought make 100.
    ActivityCallbacks::payCallback(side.pages[0].handle);
    ASSERT_TRUE(runUntil([&] { return released(flow.get()); }));
    EXPECT_EQ(profile()->getCoin(), 100);
    EXPECT_EQ(profile()->getPayTimes(), 1);
    EXPECT_EQ(handlerCalls(3), 1);
    EXPECT_TRUE(dialogs().empty());
}

// While one payment page is open, no other purchase may start anywhere in the host: the second flow would take over
// the payment service, the first flow's report would be lost with its refresh, and the next order would carry a
// stale count that the server keeps.
TEST_F(PurchaseFlowTest, OnePurchaseAtATimeInTheWholeHost) {
    // The held page keeps the first flow busy for as long as the test needs to try the others.
    side.hold = true;
    engine::Ref<PayLayer> first(PayLayer::create());
    ASSERT_TRUE(first->pay(2, 1));
    ASSERT_TRUE(runUntil([&] { return side.pages.size() == 1; }));
    EXPECT_TRUE(PurchaseFlow::isUnderWay());

    engine::Ref<PayLayer> prop(PayLayer::create());
    engine::Ref<Payer> product(Payer::create(9));
    // Cleared so that the size below counts only the refusals of the next two calls.
    log.clear();
    EXPECT_FALSE(prop->pay(2, 1));
    EXPECT_FALSE(product->pay(101));
    EXPECT_EQ(log.size(), 2u) << "one line for each refusal";
    EXPECT_TRUE(logged("another purchase is under way"));
    EXPECT_TRUE(released(prop.get()));
    EXPECT_TRUE(released(product.get()));
    // An order started in spite of the refusal would go out during these frames and be caught by
    // the count that follows.
    frames(30);
    EXPECT_EQ(proxy->requests("createOrder").size(), 1u);
    EXPECT_EQ(SdkServiceAndroidImpl::shared()->getClient(), first.get());

    payAtTheServer(side.pages[0]);
    ActivityCallbacks::payCallback(side.pages[0].handle);
    ASSERT_TRUE(runUntil([&] { return released(first.get()); }));
    EXPECT_FALSE(PurchaseFlow::isUnderWay());
    EXPECT_EQ(DatabaseDao::getPropStoreInfo(2)->getCountNum(), 1);
    EXPECT_EQ(handlerCalls(9), 0);

    engine::Ref<PayLayer> next(PayLayer::create());
    ASSERT_TRUE(next->pay(2, 1));
    ASSERT_TRUE(runUntil([&] { return side.pages.size() == 2; }));
    // The first purchase credited one of prop 2, so the next order has to report a holding of 1. A
    // refresh that was lost would make this -1 or an older count.
    EXPECT_EQ(lastOrderedHolding(2), 1);
    // The second page stays held and nobody will report it, so the flow is told to let go before
    // the test ends.
    PurchaseFlow::endAll();
}

// A page whose report never comes: the flow ends when the host comes back from the background, or after ten
// minutes, with the store refreshed from the server, so the next order carries what the payment bought.
TEST_F(PurchaseFlowTest, AFlowWhoseReportNeverComesEndsWithARefresh) {
    struct Case {
        bool prop;     // a prop flow, else a product flow
        bool timeout;  // ten minutes pass, else the host comes back from the background
    };
    side.hold = true;
    int coins = 40;
    // The prop flow ends by resuming and the product flow by the timeout, so both kinds of refresh
    // and both ways out are covered in two rounds.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.timeout ? "timeout" : "resume");
        const size_t pages = side.pages.size();
        engine::Ref<PurchaseFlow> flow;
        if (c.prop) {
            // The raw pointer is needed for pay(), which is called on the concrete type. The base
            // reference beside it keeps the flow countable by released().
            PayLayer* prop = PayLayer::create();
            flow = prop;
            ASSERT_TRUE(prop->pay(2, 1));
        } else {
            Payer* product = Payer::create(11);
            flow = product;
            ASSERT_TRUE(product->pay(101));
        }
        ASSERT_TRUE(runUntil([&] { return side.pages.size() == pages + 1; }));
        payAtTheServer(side.pages.back());
        if (c.timeout) {
            // Stops 10 s short of the limit, where the flow must still be waiting. The next 20 s
            // lead 10 s past it.
            director()->advance(PurchaseFlow::kReportTimeoutSeconds - 10);
            EXPECT_TRUE(PurchaseFlow::isUnderWay());
            director()->advance(20);
        } else {
            frames(5);
            PurchaseFlow::hostResumed();
        }
        ASSERT_TRUE(runUntil([&] { return released(flow.get()); }));
        EXPECT_FALSE(PurchaseFlow::isUnderWay());
        EXPECT_TRUE(logged("report did not come"));
        EXPECT_TRUE(dialogs().empty());
        if (c.prop) {
            EXPECT_EQ(proxy->requests("userPropStore").size(), 1u);
            EXPECT_EQ(DatabaseDao::getPropStoreInfo(2)->getCountNum(), 1);
        } else {
            coins += 60;
            EXPECT_EQ(profile()->getCoin(), coins);
            EXPECT_EQ(handlerCalls(11), 1);
        }
        // the report, should it come after all, reaches nobody
        ActivityCallbacks::payCallback(side.pages.back().handle);
        frames(5);
        // Totals over both rounds: the prop round asks for userPropStore once and the product
        // round for loadRole once. A late report that still reached a flow would raise one of
        // them.
        EXPECT_EQ(proxy->requests("userPropStore").size(), 1u);
        EXPECT_EQ(proxy->requests("loadRole").size(), c.prop ? 0u : 1u);
    }
    engine::Ref<PayLayer> next(PayLayer::create());
    ASSERT_TRUE(next->pay(2, 1));
    ASSERT_TRUE(runUntil([&] { return side.pages.size() == 3; }));
    // The refresh without a report has put the bought prop into the store, so this order carries
    // 1.
    EXPECT_EQ(lastOrderedHolding(2), 1);
    EXPECT_EQ(proxy->requests("createOrder").back()["coin"], 0);
    PurchaseFlow::endAll();
}

}  // namespace
