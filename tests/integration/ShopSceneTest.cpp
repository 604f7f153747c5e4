#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "devserver/DevServer.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpService.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "host/ActivityCallbacks.h"
#include "host/NativeInit.h"
#include "host/desktop/DevServerJavaSide.h"
#include "host/platform/JavaSide.h"
#include "host/platform/SdkService.h"
#include "protocol/LocalRole.h"
#include "protocol/StoredRole.h"
#include "screens/LoadingLayer.h"
#include "screens/MessageDlg.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"
#include "tests/support/InProcessDevServer.h"
#include "tests/support/StepUntil.h"

namespace {

// The player's Java side, whose payment pages can be held open; a held page's end is reported by the test.
struct HoldingJavaSide : DevServerJavaSide {
    bool hold = false;
    std::vector<int> heldHandles;
    void openPage(int kind, const std::string& orderInfo, int handle) override {
        if (!hold) return DevServerJavaSide::openPage(kind, orderInfo, handle);
        heldHandles.push_back(handle);
    }
};

// The sample game booted in-process on its shop (TOVA_SCENE=shop), as the player runs it: the devserver on a free
// port as game server and resource root, the player's Java side paying through its page. With no player yet the
// shop shows the loading screen over its page, which logs in.
class ShopScene : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        // A fatal failure inside the helper only returns from the helper; the wrapper ends SetUp
        // too, before the port of a server that never started is asked for.
        ASSERT_NO_FATAL_FAILURE(startDevServer(server, root / "server"));
        const std::string base = "http://127.0.0.1:" + std::to_string(server->port()) + "/";
        ::setenv("TOVA_SERVER", (base + "tova/").c_str(), 1);
        ::setenv("TOVA_RESOURCES", base.c_str(), 1);
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        ::setenv("TOVA_SCENE", "shop", 1);
        auto plain = std::make_unique<engine::FileUtils>();
        plain->setAssetsRoot(std::string(TOVA_SOURCE_DIR) + "/game/");
        engine::FileUtils::setShared(std::move(plain));
        engine::Director::shared()->setRenderer(&renderer);
        JavaSide::install(&side);
        tova_renderer_native_init(640, 960);
        frames(2);
    }
    void TearDown() override {
        // Frames keep running so that requests still under way can finish while the server is up.
        // The result is not checked, so running out of time here fails nothing.
        runUntil([] { return engine::HttpService::shared().pendingCount() == 0; });
        SdkService::shared()->setClient(nullptr);
        tova_host_shutdown();
        JavaSide::install(nullptr);
        engine::Director::shared()->setRenderer(nullptr);
        engine::TextureCache::purgeShared();
        engine::FileUtils::setShared(nullptr);
        for (const char* name : {"TOVA_SERVER", "TOVA_RESOURCES", "TOVA_MAC", "TOVA_SCENE"}) ::unsetenv(name);
        server.reset();
        TempFolders::TearDown();
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Director::shared()->advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static bool runUntil(const std::function<bool()>& done) {
        return stepUntil(done, [] { frames(1); });
    }
    static void tap(float x, float y) {
        engine::TouchDispatcher* touches = engine::Director::shared()->getTouchDispatcher();
        touches->touchBegan(1, engine::Point(x, y));
        touches->touchEnded(1, engine::Point(x, y));
    }
    // A buy button's tap, and the pay button of the question it asks.
    static void buy(float x, float y) {
        tap(x, y);
        frames(30);     // the question pops in
        tap(215, 368);  // its first button: pay
    }
    // The text of a label of the shop's layer, by its tag.
    static std::string text(int tag) {
        engine::Node* layer = engine::Director::shared()->getRunningScene()->getChildren().at(0);
        auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(tag));
        return label ? label->getString() : "(no label " + std::to_string(tag) + ")";
    }

    // The dialogs over the shop's page.
    static size_t dialogCount() {
        size_t count = 0;
        for (engine::Node* child : engine::Director::shared()->getRunningScene()->getChildren())
            count += dynamic_cast<MessageDlg*>(child) != nullptr;
        return count;
    }
    // The shop's own loading screen logs the player in (the catalogue and the role come with its answer); then
    // the player holds 40 coins. A login of the test's own would race the screen's, whose answer may land after
    // the coins were set and put the server's back.
    void logIn() {
        ASSERT_TRUE(runUntil([] {
            engine::Node* layer = engine::Director::shared()->getRunningScene()->getChildren().at(0);
            for (engine::Node* child : layer->getChildren())
                if (auto* loading = dynamic_cast<LoadingLayer*>(child)) return loading->isLoginFinished();
            return false;
        })) << "the shop's loading screen has not logged in";
        ASSERT_NE(DatabaseDao::getUserId(), 0);
        Role role = LocalRole::snapshot();
        role.coin = 40;
        StoredRole::write(role);
        ASSERT_TRUE(runUntil([] { return text(100) == "金币：40"; })) << text(100);
    }

    std::unique_ptr<devserver::DevServer> server;
    engine::NullRenderer renderer;
    HoldingJavaSide side;
};

// A tap on each buy button asks first, with the price; yes runs the whole purchase, the counts on screen follow
// the store and a note says the purchase went through.
TEST_F(ShopScene, PurchasesChangeTheCountsOnScreen) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_EQ(text(201), "锤子 ×0");

    EXPECT_EQ(text(301), "单价 ¥2.00");
    buy(480, 960 * 0.64f);  // one hammer
    ASSERT_TRUE(runUntil([] { return text(201) == "锤子 ×1"; })) << text(201);
    frames(40);
    EXPECT_EQ(text(400), "购买成功！");
    buy(480, 960 * 0.51f);  // one shuffle
    ASSERT_TRUE(runUntil([] { return text(202) == "重排 ×1"; })) << text(202);
    tap(480, 960 * 0.38f);  // the coin pack, asked and not paid: nothing changes
    frames(30);
    tap(425, 368);
    frames(60);
    EXPECT_EQ(text(100), "金币：40");
    buy(480, 960 * 0.38f);  // the coin pack
    ASSERT_TRUE(runUntil([] { return text(100) == "金币：100"; })) << text(100);
    EXPECT_EQ(text(201), "锤子 ×1");
}

// A second buy while the first payment page is open is refused, and the page waits behind a wait until the first
// purchase has ended; then the counts show what was paid.
TEST_F(ShopScene, ASecondBuyWhileAPageIsOpenWaitsForTheFirst) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    side.hold = true;
    buy(480, 960 * 0.64f);  // a hammer: its page stays open
    ASSERT_TRUE(runUntil([&] { return side.heldHandles.size() == 1 && dialogCount() == 0; }));
    buy(480, 960 * 0.51f);  // a shuffle: refused
    tap(480, 960 * 0.38f);  // the coin pack: the wait is over the page already
    frames(30);
    EXPECT_EQ(side.heldHandles.size(), 1u);
    EXPECT_EQ(dialogCount(), 1u) << "the shop's wait";
    EXPECT_EQ(text(202), "重排 ×0");

    ActivityCallbacks::payCallback(side.heldHandles[0]);  // the page ends unpaid
    ASSERT_TRUE(runUntil([] { return dialogCount() == 0; }));
    side.hold = false;
    buy(480, 960 * 0.64f);
    ASSERT_TRUE(runUntil([] { return text(201) == "锤子 ×1"; })) << text(201);
    EXPECT_EQ(text(202), "重排 ×0");
}

}  // namespace
