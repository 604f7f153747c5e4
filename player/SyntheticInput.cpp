/*
 * Builds SDL mouse, key and text events by hand and passes them straight to the input's
 * handleEvent instead of SDL's queue, so they are delivered before the call returns. Events are
 * zeroed first, then get the view's window ID and the fields of their kind. Touches go from design
 * coordinates to window points, and a key is a press followed at once by its release.
 */
#include "player/SyntheticInput.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/platform/desktop/DesktopInput.h"

SyntheticInput::SyntheticInput(engine::DesktopGLView& view, engine::DesktopInput& input, Files files)
    : m_view(view), m_input(input), m_files(std::move(files)) {}

void SyntheticInput::touch(Phase phase, const engine::Point& designPoint) {
    // design -> frame pixels -> window points, the way back of what the input does with the mouse
    const engine::Point frame = m_view.designToFrame(designPoint);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_view.sdlWindow(), &windowWidth, &windowHeight);
    const engine::Size& frameSize = m_view.getFrameSize();
    float x = frame.x, y = frame.y;
    // Mouse events count in window points, not frame pixels: with a 1600 pixel frame in an 800
    // point window, x 500 becomes 250. If a size is zero the position stays unscaled, which avoids
    // dividing by zero.
    if (frameSize.width > 0 && frameSize.height > 0 && windowWidth > 0 && windowHeight > 0) {
        x *= windowWidth / frameSize.width;
        y *= windowHeight / frameSize.height;
    }
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    const Uint32 window = SDL_GetWindowID(m_view.sdlWindow());
    if (phase == Phase::Moved) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window;
        event.motion.x = static_cast<Sint32>(std::lround(x));
        event.motion.y = static_cast<Sint32>(std::lround(y));
        // The left button is marked as held, so the motion reads as a drag and not as a hover.
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        // A phase other than Began and Moved releases the button.
        event.type = phase == Phase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = phase == Phase::Began ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(std::lround(x));
        event.button.y = static_cast<Sint32>(std::lround(y));
    }
    m_input.handleEvent(event);
}

void SyntheticInput::key(const std::string& keyName) {
    // modifiers lead: ctrl+=, shift+Tab
    Uint16 modifiers = KMOD_NONE;
    std::string name = keyName;
    for (auto [prefix, modifier] : {std::pair{"ctrl+", KMOD_LCTRL}, {"shift+", KMOD_LSHIFT}, {"alt+", KMOD_LALT}}) {
        // Prefixes are tried once each, in the order ctrl, shift, alt: ctrl+shift+Tab leaves Tab
        // with both modifiers. A bare "ctrl+" is not stripped.
        if (name.size() > std::strlen(prefix) && name.starts_with(prefix)) {
            modifiers |= modifier;
            name.erase(0, std::strlen(prefix));
        }
    }
    SDL_Keycode code = name == "back" ? SDLK_ESCAPE : name == "menu" ? SDLK_F2 : SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        engine::log("tova-player: input: no key is named %s", name.c_str());
        return;
    }
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.key.windowID = SDL_GetWindowID(m_view.sdlWindow());
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    event.key.keysym.mod = modifiers;
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    m_input.handleEvent(event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    m_input.handleEvent(event);
}

void SyntheticInput::text(const std::string& text) {
    // SDL hands text over in pieces of at most 31 bytes, never splitting a character
    size_t i = 0;
    while (i < text.size()) {
        // One byte is left for the terminating zero. A cut inside a UTF-8 character moves back to
        // its first byte: a three-byte character starting at byte 30 goes whole into the next
        // piece.
        size_t end = std::min(text.size(), i + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(m_view.sdlWindow());
        std::memcpy(event.text.text, text.data() + i, end - i);
        m_input.handleEvent(event);
        i = end;
    }
}
