#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NullRenderFixture.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionScene.h"

using namespace engine;

namespace {

// A scene that writes down its life-cycle calls as "name:event".
class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* scene = createAutoreleased<RecordingScene>();
        scene->m_name = name;
        scene->m_log = log;
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(m_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_log->push_back(m_name + ":finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        m_log->push_back(m_name + ":exitStart");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(m_name + ":exit");
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

class ShapesAndTransitions : public NullRenderTest {
protected:
    ShapesAndTransitions() : NullRenderTest("shapes") {}
};

// Each transition: the outgoing scene exits when it starts, the incoming one enters then and hears that the
// transition finished only once it is the running scene; the transition itself is gone afterwards.
TEST_F(ShapesAndTransitions, TheIncomingSceneEntersAtTheStartAndHearsTheEndOnceItRuns) {
    using Make = TransitionScene* (*)(Scene*);
    const std::vector<std::pair<const char*, Make>> kinds = {
        {"fade", [](Scene* s) -> TransitionScene* { return TransitionFade::create(0.5f, s); }},
        {"slide left", [](Scene* s) -> TransitionScene* { return TransitionSlideInL::create(0.5f, s); }},
        {"slide right", [](Scene* s) -> TransitionScene* { return TransitionSlideInR::create(0.5f, s); }},
        {"cross-fade", [](Scene* s) -> TransitionScene* { return TransitionCrossFade::create(0.5f, s); }},
    };
    static std::vector<std::string> log;  // the last scene still runs when the case tears down
    log.clear();
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        director()->replaceScene(RecordingScene::create("out", &log));
        frames(1);
        log.clear();
        Scene* in = RecordingScene::create("in", &log);
        TransitionScene* transition = make(in);
        director()->replaceScene(transition);
        frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"out:exitStart", "out:exit", "in:enter"}));
        EXPECT_EQ(director()->getRunningScene(), transition);
        frames(15);
        EXPECT_NEAR(transition->getProgress(), 0.5f, 0.05f);
        frames(20);
        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_EQ(log, (std::vector<std::string>{"out:exitStart", "out:exit", "in:enter", "in:finish"}));
        EXPECT_TRUE(in->isRunning());
    }
}

// A transition replaced before its end takes its incoming scene out with it.
TEST_F(ShapesAndTransitions, ATransitionReplacedMidwayExitsItsIncomingScene) {
    static std::vector<std::string> log;  // the last scene still runs when the case tears down
    log.clear();
    Scene* in = RecordingScene::create("in", &log);
    director()->replaceScene(TransitionFade::create(1, in));
    frames(10);
    director()->replaceScene(RecordingScene::create("other", &log));
    frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"in:enter", "in:exit", "other:enter", "other:finish"}));
}

// However many shapes, one draw call; an outline has no fill inside it.
TEST_F(ShapesAndTransitions, ShapesOfEveryKindGoOutInOneBatch) {
    DrawNode* drawing = DrawNode::create();
    drawing->drawDot(Point(10, 10), 5, Color4B(255, 0, 0, 255));
    drawing->drawSegment(Point(0, 0), Point(100, 50), 4, Color4B(0, 255, 0, 255));
    drawing->drawRect(Point(20, 20), Point(120, 80), Color4B(0, 0, 255, 255));
    drawing->drawRect(Point(20, 20), Point(120, 80), Color4B(0, 0, 255, 255), false, 2);
    drawing->drawCircle(Point(200, 200), 50, Color4B(255, 255, 0, 128), false, 3);
    // a concave arrow: ear clipping gives one triangle fewer than it has corners
    drawing->drawPolygon({Point(0, 0), Point(60, 30), Point(0, 60), Point(20, 30)}, Color4B(255, 255, 255, 255));
    scene->addChild(drawing);
    const size_t triangles = drawing->getTriangleCount();
    EXPECT_GT(triangles, 40u);
    frames(1);
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    drawing->clear();
    EXPECT_EQ(drawing->getTriangleCount(), 0u);
    drawing->drawPolygon({Point(0, 0), Point(1, 1)}, Color4B(255, 255, 255, 255));  // too few corners: nothing
    drawing->drawCircle(Point(0, 0), -1, Color4B(255, 255, 255, 255));
    EXPECT_EQ(drawing->getTriangleCount(), 0u);
}

}  // namespace
