#include <gtest/gtest.h>

#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/io/HttpService.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/AppHost.h"
#include "screens/MessageLayer.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"
#include "tests/support/RefusingPort.h"

namespace {

// A running scene on the test clock and a host that was never launched: the two lifecycle hooks need no scripts.
// The indicator they rebuild reads the store and asks a game server that refuses connections.
class AppHostLifecycle : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(refusing.port) + "/tova/").c_str(), 1);
        DatabaseDao::initdb();
    }
    void TearDown() override {
        director()->purge();
        engine::HttpService::shared().shutdown();  // the indicator's request must not outlive the case
        ::unsetenv("TOVA_SERVER");
        TempFolders::TearDown();
    }
    static engine::Director* director() { return engine::Director::shared(); }

    // A running scene with the given tag and one child of the given tag that runs an action.
    engine::Layer* runScene(int sceneTag, int childTag) {
        engine::Scene* scene = engine::Scene::create();
        scene->setTag(sceneTag);
        engine::Layer* child = engine::Layer::create();
        scene->addChild(child, 0, childTag);
        child->runAction(engine::MoveBy::create(10, engine::Point(10, 0)));
        director()->runWithScene(scene);
        director()->advance(1.0 / 60);
        return child;
    }

    RefusingPort refusing;
    AppHost host;
};

TEST_F(AppHostLifecycle, ForegroundReplacesOnlyTheIndicatorOfTheSocialScene) {
    struct Case {
        int sceneTag, childTag;
        bool removed;
    };
    for (const Case c : {Case{100, 2000, true}, Case{100, 2001, false}, Case{99, 2000, false}}) {
        engine::Layer* child = runScene(c.sceneTag, c.childTag);
        child->retain();
        host.applicationDidEnterBackground();
        EXPECT_FALSE(director()->isAnimating());

        host.applicationWillEnterForeground();
        EXPECT_TRUE(director()->isAnimating());
        engine::Scene* scene = director()->getRunningScene();
        EXPECT_EQ(scene->getChildByTag(c.childTag) == child, !c.removed) << c.sceneTag << "/" << c.childTag;
        if (c.removed) EXPECT_NE(dynamic_cast<MessageLayer*>(scene->getChildByTag(MessageLayer::kTag)), nullptr);
        // Removal cleans the indicator up: its actions stop.
        EXPECT_EQ(child->numberOfRunningActions(), c.removed ? 0u : 1u);
        child->release();
        director()->purge();
    }
}

}  // namespace
