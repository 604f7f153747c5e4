#pragma once
#include <functional>
#include <string>

union SDL_Event;

namespace engine {

// Turns SDL's events into the engine's: the left mouse button is touch 0 (window point -> frame point ->
// design point -> the director's touch dispatcher), Escape and Backspace are the back key, F2 the menu key, F12
// asks for a screenshot, F5 for a simulated context loss, typed text goes to the text field attached to the
// keyboard (which then also gets Backspace and Return), minimising the window sends the application to the
// background and restoring it brings it back, and closing the window quits.
class DesktopInput {
public:
    void setScreenshotHandler(std::function<void()> handler) { m_screenshot = std::move(handler); }
    // F5: the player simulates a lost GL context with it (the path a phone takes after a pause).
    void setContextLossHandler(std::function<void()> handler) { m_contextLoss = std::move(handler); }

    // Sees every event first; returning true keeps it from the game (the player's own keys, its error screen).
    void setEventFilter(std::function<bool(const SDL_Event&)> filter) { m_filter = std::move(filter); }

    // Drains SDL's queue; false once the window was closed (or SDL asked to quit).
    bool poll();
    // One event; exposed so tests can push synthetic events without a window.
    void handleEvent(const SDL_Event& event);
    bool quitRequested() const { return m_quit; }
    bool isPressed() const { return m_pressed; }

private:
    void mouse(int phase, unsigned windowId, int x, int y);
    void key(int keycode, bool repeat);

    std::function<void()> m_screenshot;
    std::function<void()> m_contextLoss;
    std::function<bool(const SDL_Event&)> m_filter;
    bool m_pressed = false;
    bool m_quit = false;
    float m_lastX = 0, m_lastY = 0;
};

}  // namespace engine
