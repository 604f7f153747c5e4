#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/script/LuaEngine.h"
#include "player/ErrorScreen.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingRenderer.h"

namespace {

SDL_Event mouseButton(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 320;
    e.button.y = 480;
    return e;
}

SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// Every text on the overlay, joined by new lines.
std::string overlayText(const engine::Node* node) {
    std::string text;
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) text += label->getString() + "\n";
    for (const engine::Node* child : node->getChildren()) text += overlayText(child);
    return text;
}

// The error screen on the null renderer, listening to a real Lua state whose handlers fail.
class ErrorScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previousSink = engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        director()->setRenderer(&renderer);
        lua = engine::LuaEngine::defaultEngine();
        engine::ScriptEngineManager::setCurrent(lua);
    }
    void TearDown() override {
        screen.reset();
        EngineTest::TearDown();
        engine::LuaEngine::destroyDefault();
        director()->setRenderer(nullptr);
        engine::setLogSink(previousSink);
    }
    size_t loggedErrors() const {
        size_t count = 0;
        for (const std::string& line : log) count += line.starts_with("[LUA ERROR]");
        return count;
    }

    engine::NullRenderer renderer;
    engine::LuaEngine* lua = nullptr;
    std::unique_ptr<ErrorScreen> screen = std::make_unique<ErrorScreen>();
    std::vector<std::string> log;
    engine::LogSink previousSink;
};

TEST_F(ErrorScreenTest, TapHandlerErrorShowsMessageAndTracebackOverTheRunningGame) {
    lua->executeString(R"(
        local item = MenuItem:create()
        item:setContentSize(Size(100, 100))
        item:registerScriptTapHandler(function() local board = nil; return board.cells end)
        local menu = Menu:create(item)
        menu:setPosition(Point(320, 480))
        Director:getInstance():getRunningScene():addChild(menu)
    )");
    ASSERT_FALSE(screen->isShown());
    frames(1);
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    touches->touchesBegan({{0, engine::Point(320, 480)}});
    touches->touchesEnded({{0, engine::Point(320, 480)}});

    ASSERT_TRUE(screen->isShown());
    EXPECT_EQ(loggedErrors(), 1u);  // the log keeps it too
    EXPECT_NE(screen->text().find("attempt to index local 'board'"), std::string::npos) << screen->text();
    EXPECT_NE(screen->text().find("stack traceback:"), std::string::npos);
    ASSERT_EQ(director()->getOverlayNode(), screen->node());
    const std::string shown = overlayText(screen->node());
    EXPECT_NE(shown.find("attempt to index local 'board'"), std::string::npos) << shown;
    EXPECT_NE(shown.find("in function"), std::string::npos) << shown;  // the traceback, tabs made spaces
    EXPECT_EQ(shown.find('\t'), std::string::npos);
    frames(3);  // the game runs on underneath
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(ErrorScreenTest, ErrorRepeatingEveryFrameShowsOnceWithItsCount) {
    lua->executeString(R"(
        Director:getInstance():getScheduler():scheduleScriptFunc(function() error("tick failed") end, 0, false)
    )");
    frames(30);
    ASSERT_TRUE(screen->isShown());
    EXPECT_EQ(screen->errorCount(), 1u);
    EXPECT_EQ(screen->repeatCount(), 30);
    EXPECT_EQ(loggedErrors(), 30u);
    EXPECT_NE(overlayText(screen->node()).find("repeated 30 times"), std::string::npos);

    // Dismissed, it stays away while the same error goes on; a different one shows again.
    screen->dismiss();
    frames(60);
    EXPECT_FALSE(screen->isShown());
    EXPECT_FALSE(screen->node()->isVisible());
    EXPECT_EQ(screen->repeatCount(), 0);
    lua->executeString("error('something else')");
    ASSERT_TRUE(screen->isShown());
    EXPECT_NE(screen->text().find("something else"), std::string::npos);
    EXPECT_NE(overlayText(screen->node()).find("+ 1 other error in the log"), std::string::npos);

    // the same error again after a quiet spell is shown again, as when a broken button is tapped once more
    screen->dismiss();
    frames(31);
    lua->executeString("error('something else')");
    EXPECT_TRUE(screen->isShown());
    EXPECT_EQ(screen->repeatCount(), 2);
}

TEST_F(ErrorScreenTest, EscapeOrTapDismissesAndTheTapNeverReachesTheGame) {
    engine::DesktopInput input;
    input.setEventFilter([this](const SDL_Event& event) { return screen->handleEvent(event); });

    lua->executeString("error('first')");
    ASSERT_TRUE(screen->isShown());
    input.handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(screen->isShown());
    input.handleEvent(keyDown(SDLK_ESCAPE));  // with nothing shown, Escape is the game's back key again
    EXPECT_FALSE(screen->isShown());

    lua->executeString("error('second')");
    ASSERT_TRUE(screen->isShown());
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN));
    EXPECT_FALSE(screen->isShown());
    EXPECT_FALSE(input.isPressed());  // the finger that dismissed is the screen's, up to its lift
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN));
    EXPECT_TRUE(input.isPressed());  // the next one is the game's
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP));

    screen->clear();
    EXPECT_EQ(screen->errorCount(), 0u);
    lua->executeString("error('second')");  // after a reload, a known error shows again
    EXPECT_TRUE(screen->isShown());
}

// The overlay is drawn after everything of the scene, a label high in its z-order included, backdrop first.
TEST_F(ErrorScreenTest, OverlayIsDrawnOverTheWholeScene) {
    RecordingRenderer recorder;
    director()->setRenderer(&recorder);
    engine::Label* title = engine::Label::create("tova", "DejaVu Sans", 96);
    engine::Layer* layer = engine::Layer::create();
    layer->addChild(title, 4);
    director()->getRunningScene()->addChild(layer);
    lua->executeString("error('boom')");
    frames(1);
    director()->setRenderer(&renderer);

    size_t titleBatch = recorder.batches.size(), backdrop = recorder.batches.size();
    for (size_t i = 0; i < recorder.batches.size(); ++i) {
        if (recorder.batches[i].texture == title->getTexture()) titleBatch = i;
        if (!recorder.batches[i].texture && backdrop == recorder.batches.size()) backdrop = i;
    }
    ASSERT_LT(titleBatch, recorder.batches.size());
    ASSERT_LT(backdrop, recorder.batches.size());
    EXPECT_LT(titleBatch, backdrop);
    EXPECT_GT(recorder.batches.size(), backdrop + 3);  // the texts come after the backdrop
}

}  // namespace
