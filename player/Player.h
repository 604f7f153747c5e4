#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "player/DeveloperTools.h"
#include "player/FrameStats.h"
#include "player/PlayerSettings.h"

namespace engine {
class DesktopGLView;
class DesktopInput;
class Renderer;
}  // namespace engine

// The desktop stand-in for the phone: opens the window (or the headless surface), hands it to the host through
// the renderer's native init and runs frames until the game ends, the window closes or the time is up. Headless
// runs step the clock by exactly one animation interval a frame, so screenshots taken at a time are the same on
// every run.
class LateLibraryLoader;
class ScriptWatchdog;

class Player {
public:
    explicit Player(PlayerSettings settings);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The process's exit status: 0 after a normal run, 1 when the player cannot start.
    int run();

private:
    bool checkAssets(std::string* error) const;
    bool openView(std::string* error);
    void loop();
    void loseContext();
    void loseContextWhenDue(double now);
    // Whether a screenshot falls due by that run time (the frame drawn for it must then be kept).
    bool screenshotDueBy(double time) const;
    bool screenshotsLeft() const;
    void screenshotWhenWhole(const std::string& path);
    void takeDueScreenshots(double now, bool final);
    bool saveScreenshot(const std::string& path);
    void updateTitle(double now);

    PlayerSettings m_settings;
    std::unique_ptr<engine::DesktopGLView> m_view;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<engine::DesktopInput> m_input;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    LateLibraryLoader* m_lateLibraries = nullptr;  // while the run is on
    DeveloperTools m_tools;
    std::vector<bool> m_shotTaken;
    double m_lastTitleUpdate = -1;
    int m_screenshotCounter = 0;
    std::vector<std::string> m_pendingShots;  // to take from the next frame kept
    FrameStats m_stats;
    bool m_contextLost = false;
    bool m_screenshotFailed = false;  // the run's exit status says so
    std::string m_stuckReason;         // the error a stuck script is stopped with
    std::atomic<int> m_quitSignal{0};  // the signal that asked the run to end
};
