#pragma once
#include <string>
#include <vector>

union SDL_Event;

namespace engine {
class Node;
}

// Script errors on screen, over the running game: the message and its Lua traceback in a readable size, while
// the game keeps running underneath (the log keeps every error as before). An error that repeats counts up on the
// screen rather than stacking; C copies the text to the clipboard; a tap or Escape dismisses it. After a dismissal
// an error that goes on firing only counts on, so one that fires every frame cannot trap the player; a different
// error, or the same one back after a quiet half second (the button tapped again), shows again.
class ErrorScreen {
public:
    ErrorScreen();  // listens for script errors until destroyed
    ~ErrorScreen();
    ErrorScreen(const ErrorScreen&) = delete;
    ErrorScreen& operator=(const ErrorScreen&) = delete;

    void report(const std::string& message);
    bool isShown() const { return m_shown >= 0; }
    void dismiss();
    // Forgets every error (a reload starts afresh).
    void clear();
    // Lays the shown error out again for a resized window (the text keeps a readable size on screen).
    void refresh();

    // The shown error's message and traceback, with its count when it repeated; empty when none is shown.
    std::string text() const;
    int repeatCount() const { return isShown() ? m_errors[m_shown].count : 0; }
    // Distinct errors since the last clear.
    size_t errorCount() const { return m_errors.size() + m_dropped; }
    // The overlay drawn over the scene (null until the first error).
    engine::Node* node() const { return m_root; }

    // The player's input first goes here: Escape and a tap dismiss (the tap's finger is kept from the game until
    // it lifts), C copies. True when the event was the screen's.
    bool handleEvent(const SDL_Event& event);

private:
    struct Error {
        std::string message;
        int count = 1;
        bool dismissed = false;
        unsigned lastFrame = 0;  // the director's frame it was last seen in
    };
    void show(int index);
    void layout();
    void updateCount();

    std::vector<Error> m_errors;
    size_t m_dropped = 0;  // distinct errors past the limit, counted only
    int m_shown = -1;
    bool m_swallowingTouch = false;
    engine::Node* m_root = nullptr;  // retained; the director draws it while an error shows
    engine::Node* m_countLabel = nullptr;
    engine::Node* m_othersLabel = nullptr;
};
