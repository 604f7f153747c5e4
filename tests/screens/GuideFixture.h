#pragma once
#include <filesystem>
#include <functional>

#include "engine/core/GLView.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "resources/ResourceMgr.h"
#include "screens/GuideLayer.h"
#include "tests/render/NullRenderFixture.h"

// The null renderer over the tutorial's pictures (a 480 x 240 panel, a 60 x 80 finger, ...) and the sample game's
// text catalogue, on a 640 x 960 screen unless a case asks for another height.
class GuideTest : public NullRenderTest {
protected:
    GuideTest() : NullRenderTest("guide") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        writePng(assets / "tv_mirel_bg.png", 480, 240, {250, 236, 210, 255});
        writePng(assets / "guide_finger.png", 60, 80, {255, 220, 190, 255});
        writePng(assets / "guide_arrow.png", 100, 50, {255, 120, 40, 255});
        writePng(assets / "badge_1.png", 80, 80, {240, 200, 40, 255});
        for (const char* name :
             {"bingdu_1.png", "bingdu_2.png", "bingdu_3.png", "tiekuai_1.png", "tiekuai_2.png", "jianyu.png"})
            writePng(assets / name, 60, 60, {90, 160, 90, 255});
        std::filesystem::copy_file(std::filesystem::path(TOVA_GAME_DIR) / "prompt_zhs.xml", assets / "prompt_zhs.xml");
        ResourceMgr::init();
    }
    static void screenHeight(float height) {
        engine::GLView::shared()->setFrameSize(640, height);
        engine::GLView::shared()->setDesignResolutionSize(640, height, engine::ResolutionPolicy::ShowAll);
    }
    // A tap: down and up at one design point, through the touch dispatcher.
    static void tap(const engine::Point& at) {
        engine::TouchDispatcher* touches = director()->getTouchDispatcher();
        touches->touchBegan(1, at);
        touches->touchEnded(1, at);
    }
    static engine::Point centre(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }
};

// The board under the overlay: a full-screen layer at priority 0 that claims every touch reaching it and tells
// its listener, as the game's board takes a move.
class BoardStandIn : public engine::Layer {
public:
    static BoardStandIn* create() {
        auto* layer = engine::createAutoreleased<BoardStandIn>();
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        if (onTouch) onTouch();
        return true;
    }
    int began = 0;
    std::function<void()> onTouch;
};
