#pragma once
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Scene.h"

// A director on the test clock with a 640x960 design area and a running scene, torn down after each case.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GLView::shared()->setFrameSize(640, 960);
        engine::GLView::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        director()->setAnimationInterval(1.0 / 60);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->advance(1.0 / 60);  // the scene becomes the running one
    }
    void TearDown() override { director()->purge(); }
    static engine::Director* director() { return engine::Director::shared(); }
    static void frames(int count) { director()->advance(count / 60.0); }

    engine::Scene* scene = nullptr;
};
