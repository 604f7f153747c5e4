#include "player/DeveloperTools.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "host/NativeInit.h"
#include "player/ErrorScreen.h"
#include "player/LiveReload.h"
#include "player/PlayerPreferences.h"
#include "player/SceneDump.h"
#include "player/SyntheticInput.h"
#include "player/WindowZoom.h"
#include "resources/DataFiles.h"

namespace {
std::string preferencesPath() {
    return PlayerPreferences::defaultPath([](const char* name) { return std::getenv(name); });
}
}  // namespace

// Defined here because the header only declares the classes held by unique_ptr, and destroying
// them needs their full definitions.
DeveloperTools::DeveloperTools() = default;
DeveloperTools::~DeveloperTools() = default;

bool DeveloperTools::prepare(PlayerSettings& settings, std::string* error) {
    if (!settings.inputFile.empty()) {
        m_script = InputScript::load(settings.inputFile, error);
        if (!m_script) return false;
        settings.inputEnd = m_script->endTime();
    }
    // Headless runs are for tests and screenshots: they take exactly what the command line says.
    if (!settings.headless && (!settings.sizeGiven || !settings.scaleGiven)) {
        if (auto window = PlayerPreferences(preferencesPath()).window(settings.assets)) {
            if (!settings.sizeGiven) {
                settings.width = window->width;
                settings.height = window->height;
            }
            if (!settings.scaleGiven) settings.scale = window->scale;
        }
    }
    m_settings = settings;
    m_dumped.assign(settings.sceneDumps.size(), false);
    return true;
}

void DeveloperTools::attach(engine::DesktopGLView& view, engine::DesktopInput& input,
                            std::function<void(const std::string&)> takeScreenshot) {
    m_view = &view;
    m_settings.scale = view.getScale();  // a window may have opened zoomed to fit its screen: remembered so
    if (m_settings.errorScreen) m_errors = std::make_unique<ErrorScreen>();
    std::vector<LiveReload::Folder> folders{{m_settings.assets, true}};
    if (m_settings.dataDir != m_settings.assets) folders.push_back({m_settings.dataDir, false});
    m_reload = std::make_unique<LiveReload>(folders, [this](const std::string& why) { reload(why); });
    m_reload->setIgnored([](const std::string& path) { return DataFiles::writtenThisRun(path); });
    input.setEventFilter([this](const SDL_Event& event) { return handleEvent(event); });
    SyntheticInput::Files files;
    files.screenshot = std::move(takeScreenshot);
    files.dump = [this](const std::string& path) {
        if (!SceneDump::write(path, m_now)) engine::log("tova-player: cannot write the scene dump %s", path.c_str());
    };
    files.quit = [this] { m_quit = true; };
    m_synthetic = std::make_unique<SyntheticInput>(view, input, std::move(files));
}

void DeveloperTools::launched() {
    // Only the automatic watch depends on watching(); F6 reloads through m_reload either way.
    if (m_reload && m_settings.watching()) m_reload->start();
}

bool DeveloperTools::frame(double now) {
    // Set before the script runs, because a dump asked for by the script is stamped with m_now.
    m_now = now;
    if (m_reload && m_settings.watching()) m_reload->poll(now);
    if (m_script && m_synthetic) m_script->update(now, *m_synthetic);
    // Runs even in the frame where the script asks to quit, so a dump due at that moment is
    // written on time.
    dumpDue(now, false);
    return !m_quit;
}

void DeveloperTools::finish(double now) {
    m_now = now;
    if (m_script && !m_quit && !m_script->finished()) {
        const InputScript::Command* next = m_script->nextCommand();
        if (next) {
            engine::log(
                "tova-player: the run ended at %.2f s, before the input's line %d (at %.2f s) and what "
                "follows it played",
                now, next->line, next->at);
        } else {
            engine::log("tova-player: the run ended at %.2f s, before the input's last drag lifted its finger", now);
        }
    }
    dumpDue(now, true);
    if (m_settings.headless || !m_view) return;
    PlayerPreferences preferences(preferencesPath());
    preferences.setWindow(m_settings.assets, {m_settings.width, m_settings.height, m_settings.scale});
    if (!preferences.save())
        engine::log("tova-player: cannot remember the window size in %s", preferencesPath().c_str());
}

void DeveloperTools::dumpDue(double now, bool final) {
    for (size_t i = 0; i < m_settings.sceneDumps.size(); ++i) {
        const auto& dump = m_settings.sceneDumps[i];
        // A dump with a time is due once the clock reaches it; the 1e-9 lets a clock at
        // 1.9999999999 count as 2. A dump without a time waits for the final call, which writes
        // all that remain.
        if (m_dumped[i] || (!final && (!dump.seconds || now < *dump.seconds - 1e-9))) continue;
        // Marked before writing, so a path that cannot be written is reported once and not on each
        // later frame.
        m_dumped[i] = true;
        if (!SceneDump::write(dump.path, now)) {
            engine::log("tova-player: cannot write the scene dump %s", dump.path.c_str());
        }
    }
}

bool DeveloperTools::handleEvent(const SDL_Event& event) {
    // Held keys are ignored here, so one press of F6 reloads once and one press of a zoom key
    // moves one step.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        if (key == SDLK_F6) {
            if (m_reload) m_reload->reloadNow("F6");
            return true;
        }
        // On many keyboards plus is Shift with the equals key, so the plain equals key counts as
        // well.
        if (ctrl && (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS)) {
            zoom(+1);
            return true;
        }
        if (ctrl && (key == SDLK_MINUS || key == SDLK_KP_MINUS)) {
            zoom(-1);
            return true;
        }
        if (ctrl && (key == SDLK_0 || key == SDLK_KP_0)) {
            zoom(0);
            return true;
        }
    }
    return m_errors && m_errors->handleEvent(event);
}

void DeveloperTools::reload(const std::string& why) {
    engine::log("tova-player: reloading (%s)", why.c_str());
    // Old errors go before the reload starts, so that an error raised by the reloaded scripts
    // counts as new and is shown.
    if (m_errors) m_errors->clear();
    tova_host_reload();
}

// One step up or down the zoom ladder, or back to 1 (direction 0).
void DeveloperTools::zoom(int direction) {
    if (!m_view) return;
    const float current = m_settings.scale;
    const std::span<const float> steps = windowZoomSteps();
    float next = 1;
    if (direction > 0) {
        // The steps must be in ascending order. The small margin keeps a scale that is slightly
        // off a step from counting as below it: with steps 1 and 1.5, a current 0.9999 goes to 1.5
        // and not to 1.
        auto it = std::upper_bound(steps.begin(), steps.end(), current + 0.001f);
        next = it == steps.end() ? steps.back() : *it;
    } else if (direction < 0) {
        // Finds the current step itself and takes the one before it; at the lowest step the zoom
        // stays there.
        auto it = std::lower_bound(steps.begin(), steps.end(), current - 0.001f);
        next = it == steps.begin() ? steps.front() : *(it - 1);
    }
    // Worked out from the unzoomed size each time, so cutting to whole pixels does not add up over
    // several steps.
    const int width = static_cast<int>(m_settings.width * next), height = static_cast<int>(m_settings.height * next);
    // If the view refuses the size, the old scale stays in force and is what gets remembered.
    if (!m_view->setWindowSize(width, height)) return;
    m_settings.scale = next;
    // The error text is sized by the view's scale, so it has to be laid out again after a zoom.
    if (m_errors) m_errors->refresh();
    engine::log("tova-player: zoom %.2f (%dx%d)", next, width, height);
}
