#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/InputScript.h"
#include "player/PlayerSettings.h"

union SDL_Event;

namespace engine {
class DesktopGLView;
class DesktopInput;
}  // namespace engine

class ErrorScreen;
class LiveReload;
class SyntheticInput;

// What the player adds for the game's developer around a run: the error screen, live reload (a watched file or
// F6), the input script, scene dumps, and the window's zoom (Ctrl+plus, Ctrl+minus, Ctrl+0), remembered with its
// size per assets folder for the next windowed run.
class DeveloperTools {
public:
    // Before the window opens: loads the input script and, for a window, the size and zoom last used on these
    // assets where the command line names none. False and a reason when the input script is unusable.
    bool prepare(PlayerSettings& settings, std::string* error);
    // Once the view and its input exist; takeScreenshot writes a PNG of the last frame.
    void attach(engine::DesktopGLView& view, engine::DesktopInput& input,
                std::function<void(const std::string&)> takeScreenshot);
    // After the host has launched (the files it wrote are the watcher's starting point).
    void launched();
    // Once a frame after drawing, on the player's clock; false once the input script asked to quit.
    bool frame(double now);
    // When the run ends: the dumps still due, and the window remembered.
    void finish(double now);

    DeveloperTools();
    ~DeveloperTools();

private:
    bool handleEvent(const SDL_Event& event);
    void reload(const std::string& why);
    void zoom(int direction);
    void dumpDue(double now, bool final);

    PlayerSettings m_settings;
    engine::DesktopGLView* m_view = nullptr;
    std::optional<InputScript> m_script;
    std::unique_ptr<SyntheticInput> m_synthetic;
    std::unique_ptr<ErrorScreen> m_errors;
    std::unique_ptr<LiveReload> m_reload;
    std::vector<bool> m_dumped;
    double m_now = 0;
    bool m_quit = false;
};
