#pragma once
#include <functional>
#include <string>

union SDL_Event;

namespace engine {

// Turns SDL's events into the engine's: the left mouse button is touch 0 (window point -> frame point ->
// design point -> the director's touch dispatcher), Escape and Backspace are the back key, F2 the menu key, F12
// asks for a screenshot, typed text goes to the text-input handlers while text input is on, minimising the window
// sends the application to the background and restoring it brings it back, and closing the window quits.
class DesktopInput {
public:
    struct TextHandlers {
        std::function<void(const std::string&)> insertText;  // UTF-8
        std::function<void()> deleteBackward;
    };

    void setScreenshotHandler(std::function<void()> handler) { m_screenshot = std::move(handler); }
    // While SDL's text input is on (the view opens it for a text field), Backspace deletes instead of going back.
    void setTextHandlers(TextHandlers handlers) { m_text = std::move(handlers); }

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
    TextHandlers m_text;
    bool m_pressed = false;
    bool m_quit = false;
    float m_lastX = 0, m_lastY = 0;
};

}  // namespace engine
