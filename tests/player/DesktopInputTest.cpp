/*
 * Feeds hand-built SDL events straight to DesktopInput::handleEvent and checks what they turn
 * into: touches on a menu item, keypad calls, a screenshot request, a quit flag or typed text.
 * Nothing passes through SDL's event queue, so an effect can be checked right after the call that
 * causes it. A press, its moves and its release form one touch, so their order matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/KeypadDispatcher.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/scene/Menu.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {
struct KeyRecorder : KeypadDelegate {
    std::vector<std::string> keys;
    void keyBackClicked() override { keys.push_back("back"); }
    void keyMenuClicked() override { keys.push_back("menu"); }
};

SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event keyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

class DesktopInputTest : public EngineTest {
protected:
    DesktopInput input;
};

// The frame is 640 x 960 with the same design size, and frame y runs down: frame (320, 480) is design (320, 480),
// frame (320, 100) is design (320, 860).
TEST_F(DesktopInputTest, LeftButtonIsTouchZeroInDesignCoordinates) {
    auto* item = MenuItem::create();
    item->setContentSize(Size(100, 100));
    item->setPosition(Point(0, 380));  // around design (320, 860)
    int taps = 0;
    item->setCallback([&](MenuItem*) { ++taps; });
    scene->addChild(Menu::create({item}));

    input.handleEvent(mouseMotion(320, 100));  // no button: nothing
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 100));
    EXPECT_TRUE(item->isSelected());
    // Design (320, 480) is 380 below the item's centre and the item reaches only 50 down, so the
    // held touch has left it.
    input.handleEvent(mouseMotion(320, 480));
    EXPECT_FALSE(item->isSelected());
    // Frame (330, 110) is design (330, 850), 10 off the centre on both axes and inside again, so
    // the release counts as a tap.
    input.handleEvent(mouseMotion(330, 110));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 330, 110));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(input.isPressed());

    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 320, 100);
    right.button.button = SDL_BUTTON_RIGHT;
    input.handleEvent(right);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(DesktopInputTest, KeysAndWindowEvents) {
    KeyRecorder keys;
    // The dispatcher is given the address of a local, so the removal below must run before the
    // test returns; an ASSERT in between could skip it.
    director()->getKeypadDispatcher()->addDelegate(&keys);
    int screenshots = 0;
    input.setScreenshotHandler([&] { ++screenshots; });

    input.handleEvent(keyDown(SDLK_ESCAPE));
    input.handleEvent(keyDown(SDLK_BACKSPACE));
    input.handleEvent(keyDown(SDLK_F2));
    SDL_Event repeat = keyDown(SDLK_ESCAPE);
    repeat.key.repeat = 1;  // a held key is one press
    input.handleEvent(repeat);
    input.handleEvent(keyDown(SDLK_F12));
    input.handleEvent(keyDown(SDLK_a));
    // Escape and Backspace both give "back" and F2 gives "menu"; the repeat, F12 and the letter
    // add nothing here.
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"back", "back", "menu"}));
    EXPECT_EQ(screenshots, 1);
    director()->getKeypadDispatcher()->removeDelegate(&keys);

    EXPECT_FALSE(input.quitRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    input.handleEvent(close);
    EXPECT_TRUE(input.quitRequested());
}

TEST_F(DesktopInputTest, TypedTextGoesToTheTextHandler) {
    std::string typed;
    input.setTextHandlers({[&](const std::string& text) { typed += text; }, [] {}});
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The size limit keeps the copy, with its ending zero, inside the event's fixed array.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xe4\xbd\xa0");
    input.handleEvent(text);
    EXPECT_EQ(typed, "\xe4\xbd\xa0");
}

}  // namespace
