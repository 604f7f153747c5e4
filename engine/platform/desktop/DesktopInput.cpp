/*
 * Drains SDL's event queue and hands each event to the engine: the left mouse button as a single
 * touch, keys and typed text to the keypad dispatcher or the attached text field, and window
 * changes to the application. A filter sees each event before that and can withhold it. A pressed
 * flag ties the mouse events together, so the dispatcher gets a begin first, then moves, then one
 * end or cancel. The quit flag is only ever set, so once polling has returned false it keeps doing
 * so.
 */
#include "engine/platform/desktop/DesktopInput.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/TextInput.h"

namespace engine {
namespace {
constexpr int kMouseTouchId = 0;
enum Phase { Began, Moved, Ended, Cancelled };

// The director's view comes first; the shared one stands in while the director has none.
GLView* currentView() {
    GLView* view = Director::shared()->getOpenGLView();
    return view ? view : GLView::shared();
}
}  // namespace

bool DesktopInput::poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    return !m_quit;
}

void DesktopInput::handleEvent(const SDL_Event& event) {
    // This comes before the quit handling too, so a filter that takes SDL_QUIT also keeps the
    // window open.
    if (m_filter && m_filter(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                mouse(Began, event.button.windowID, event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            // Motion without the button held is mere hovering, which has no counterpart in
            // touches.
            if (m_pressed) mouse(Moved, event.motion.windowID, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                mouse(Ended, event.button.windowID, event.button.x, event.button.y);
            break;
        case SDL_KEYDOWN:
            key(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            // Typed text is dropped when no field is attached.
            if (TextInput* field = TextInput::attached()) field->insertText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    m_quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // the button may come up outside the window, where we never hear of it
                    if (m_pressed)
                        mouse(Cancelled, event.window.windowID, static_cast<int>(m_lastX), static_cast<int>(m_lastY));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (Application* app = Application::shared()) app->enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (Application* app = Application::shared()) app->enterForeground();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void DesktopInput::mouse(int phase, unsigned windowId, int x, int y) {
    if (phase == Began && m_pressed) return;  // a second button-down without an up
    // After a cancel the button may still come up over the window; that late event ends here, so a
    // touch is not finished twice.
    if (phase != Began && !m_pressed) return;
    GLView* view = currentView();
    // Window coordinates are logical points; the frame may be larger (a scaled window, high-DPI).
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Size& frame = view->getFrameSize();
        if (w > 0 && h > 0) {
            // A 640 by 960 window with a 1280 by 1920 frame turns the point (100, 50) into (200,
            // 100). If the window id is unknown, as with synthetic events, the point is used
            // unscaled.
            fx *= frame.width / static_cast<float>(w);
            fy *= frame.height / static_cast<float>(h);
        }
    }
    // Kept in window coordinates, not scaled ones, because the cancel on lost focus sends them
    // through this method again and they would otherwise be scaled twice.
    m_lastX = static_cast<float>(x);
    m_lastY = static_cast<float>(y);
    Point at = view->frameToDesign(Point(fx, fy));
    TouchDispatcher* touches = Director::shared()->getTouchDispatcher();
    std::vector<std::pair<int, Point>> list{{kMouseTouchId, at}};
    switch (phase) {
        case Began:
            // In each case the flag changes before the dispatch, so a handler that asks
            // isPressed() already sees the new state.
            m_pressed = true;
            touches->touchesBegan(list);
            break;
        case Moved:
            touches->touchesMoved(list);
            break;
        case Ended:
            m_pressed = false;
            touches->touchesEnded(list);
            break;
        default:
            m_pressed = false;
            touches->touchesCancelled(list);
            break;
    }
}

// Auto-repeat is let through only for editing text; the other actions need a fresh press, so
// holding Escape goes back once.
void DesktopInput::key(int keycode, bool repeat) {
    KeypadDispatcher* keypad = Director::shared()->getKeypadDispatcher();
    switch (keycode) {
        case SDLK_BACKSPACE:
            // while a field has the keyboard, Backspace edits it rather than going back
            if (TextInput* field = TextInput::attached()) {
                // Repeats count here, so holding Backspace keeps deleting.
                field->deleteBackward();
                break;
            }
            if (!repeat) keypad->dispatchKeypadEvent(KeypadEvent::Back);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (TextInput* field = TextInput::attached()) field->insertText("\n");
            break;
        case SDLK_ESCAPE:
            // Unlike Backspace, Escape goes back even while a text field is attached.
            if (!repeat) keypad->dispatchKeypadEvent(KeypadEvent::Back);
            break;
        case SDLK_F2:
            if (!repeat) keypad->dispatchKeypadEvent(KeypadEvent::Menu);
            break;
        case SDLK_F5:
            // Both this handler and the screenshot one are optional; an unset one leaves its key
            // without effect.
            if (!repeat && m_contextLoss) m_contextLoss();
            break;
        case SDLK_F12:
            if (!repeat && m_screenshot) m_screenshot();
            break;
        default:
            break;
    }
}

}  // namespace engine
