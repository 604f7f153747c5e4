#include "player/Player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Memory.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/script/LuaEngine.h"
#include "host/NativeInit.h"
#include "host/desktop/DevServerJavaSide.h"
#include "host/platform/JavaSide.h"
#include "player/LateLibrary.h"
#include "player/QuitSignals.h"
#include "player/ScriptWatchdog.h"
#include "player/WindowZoom.h"

namespace fs = std::filesystem;

namespace {
constexpr char kEntryScript[] = "Home.lua";
constexpr char kQuitReason[] = "stopped: the player was asked to quit";
// The frames of a launch: its first screen's pictures go up and its shaders are compiled. Late libraries wait.
constexpr long kLaunchFrames = 30;

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) return path;
    if (!absolute.empty() && absolute.back() != '/') absolute += '/';
    return absolute;
}
}  // namespace

Player::Player(PlayerSettings settings) : m_settings(std::move(settings)) {}

Player::~Player() {
    m_watchdog.reset();
    engine::Director* director = engine::Director::shared();
    if (director->getRenderer() == m_renderer.get()) director->setRenderer(nullptr);
    if (engine::GLView::shared() == m_view.get()) engine::GLView::setShared(nullptr);
}

bool Player::checkAssets(std::string* error) const {
    std::error_code ec;
    if (!std::filesystem::is_directory(m_settings.assets, ec)) {
        *error = "the assets directory " + m_settings.assets + " does not exist";
        return false;
    }
    // a Home.lua in the data directory replaces the packaged one
    if (!std::filesystem::is_regular_file(m_settings.assets + kEntryScript, ec) &&
        !std::filesystem::is_regular_file(m_settings.dataDir + kEntryScript, ec)) {
        *error = std::string("the entry script ") + kEntryScript + " is missing from " + m_settings.assets;
        return false;
    }
    return true;
}

bool Player::openView(std::string* error) {
    engine::DesktopGLView::Options options;
    options.width = m_settings.width;
    options.height = m_settings.height;
    options.scale = m_settings.scale;
    options.headless = m_settings.headless;
    options.vsync = !m_settings.uncapped;
    options.title = "tova";
    // A window larger than its screen would open partly off it (and be remembered so): it opens zoomed to fit,
    // leaving the screen's usable height room for the title bar.
    if (!m_settings.headless) {
        options.zoomForScreen = [this](int screenWidth, int screenHeight) {
            constexpr int kTitleBarAllowance = 40;
            const float zoom = zoomToFit(m_settings.width, m_settings.height, m_settings.scale, screenWidth,
                                         screenHeight - kTitleBarAllowance);
            if (zoom != m_settings.scale)
                engine::log("tova-player: zoom %.2f so that the %dx%d window fits the %dx%d screen", zoom,
                            m_settings.width, m_settings.height, screenWidth, screenHeight);
            return zoom;
        };
    }
    m_view = engine::DesktopGLView::create(options, error);
    if (!m_view) return false;
    m_settings.scale = m_view->getScale();
    // With no display SDL falls back to its offscreen driver; a windowed run must not pass for one.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (!m_settings.headless && (name == "offscreen" || name == "dummy")) {
        *error = "SDL found no display and chose its " + name + " driver";
        m_view.reset();
        return false;
    }
    m_renderer = engine::Gles2Renderer::create(error);
    if (!m_renderer) {
        *error = "no OpenGL ES 2 renderer: " + *error;
        m_view.reset();
        return false;
    }
    return true;
}

int Player::run() {
    // SIGTERM and SIGINT end the run as closing the window does, even while a script is stuck: they are kept from
    // every thread started from here on and taken by a thread of their own.
    QuitSignals signals;
    engine::tuneAllocator();
    std::string error;
    if (!checkAssets(&error)) {
        std::fprintf(stderr, "tova-player: %s\n", error.c_str());
        return 1;
    }
    m_settings.dataDir = absolutePath(m_settings.dataDir);  // the host may resolve it from anywhere
    setPlayerSettings(m_settings);
    m_settings.exportToEnvironment();
    if (!engine::FileUtils::createDirectories(m_settings.dataDir)) {
        std::fprintf(stderr, "tova-player: cannot create the data directory %s\n", m_settings.dataDir.c_str());
        return 1;
    }
    if (m_settings.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!m_tools.prepare(m_settings, &error)) {
        std::fprintf(stderr, "tova-player: %s\n", error.c_str());
        return 1;
    }

    // An endless loop in a script would freeze the player without a word: it is stopped with an error instead.
    // That needs the interpreter (compiled loops never look at the hook); --jit runs scripts as the phone does.
    // No call into a phone game's scripts takes the limit (5 s unless --script-limit says); one that does is stuck.
    engine::LuaEngine::setInterruptible(!m_settings.jit);
    char stuck[96];
    std::snprintf(stuck, sizeof stuck, "stopped: the script ran for %g seconds without returning",
                  m_settings.scriptLimit);
    m_stuckReason = stuck;
    m_watchdog = std::make_unique<ScriptWatchdog>(
        std::chrono::milliseconds(static_cast<long>(std::lround(m_settings.scriptLimit * 1000))),
        [] { return engine::LuaEngine::runningCall(); },
        [this](uint64_t call, ScriptWatchdog::Cause cause) {
            engine::LuaEngine::interruptScript(
                cause == ScriptWatchdog::Cause::Quit ? kQuitReason : m_stuckReason.c_str(), call);
        });
    signals.listen([this](int signal) {
        engine::log("tova-player: %s, quitting", QuitSignals::name(signal));
        m_quitSignal = signal;
        m_watchdog->stopNow();
    });

    // The host's file utilities start from this configuration, so the assets root carries over.
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setAssetsRoot(absolutePath(m_settings.assets));
    files.setWritablePath(m_settings.dataDir);
    // what the last launch's first frame showed is decoded on a worker while the window opens and the game boots
    if (m_settings.textureBudget) engine::TextureCache::shared()->setBudget(*m_settings.textureBudget);
    engine::TextureCache::shared()->rememberLaunchPictures(m_settings.dataDir + ".tova-launch-pictures");

    // The phone's Java side: social login and payment through the devserver at the resource root.
    DevServerJavaSide javaSide;
    JavaSide::install(&javaSide);
    tova_host_prepare();  // the store opens while the window does

    // the first label named by a font family reads the system's font configuration: read while the window opens
    std::thread fontConfiguration([] { engine::TextRenderer::loadSystemFontConfiguration(); });
    const bool viewOpen = openView(&error);
    fontConfiguration.join();
    if (!viewOpen) {
        if (m_settings.headless) {
            std::fprintf(stderr, "tova-player: cannot create the headless surface: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "tova-player: no display available (%s); run with --headless\n", error.c_str());
        }
        tova_host_shutdown();
        JavaSide::install(nullptr);
        return 1;
    }
    // with the window up, the HTTP stack is opened beside the game's boot, and the mixer after the launch's frames
    LateLibraryLoader lateLibraries;
    m_lateLibraries = &lateLibraries;
    engine::GLView::setShared(m_view.get());
    engine::Director::shared()->setRenderer(m_renderer.get());
    m_input = std::make_unique<engine::DesktopInput>();
    m_input->setScreenshotHandler([this] {
        char name[64];
        std::time_t now = std::time(nullptr);
        std::strftime(name, sizeof name, "tova-%Y%m%d-%H%M%S", std::localtime(&now));
        screenshotWhenWhole(std::string(name) + "-" + std::to_string(++m_screenshotCounter) + ".png");
    });
    m_input->setContextLossHandler([this] { loseContext(); });
    m_tools.attach(*m_view, *m_input, [this](const std::string& path) { screenshotWhenWhole(path); });
    m_shotTaken.assign(m_settings.screenshots.size(), false);

    const engine::Size frame = m_view->getFrameSize();
    tova_renderer_native_init(static_cast<int>(frame.width), static_cast<int>(frame.height));
    m_tools.launched();
    loop();
    tova_host_shutdown();
    JavaSide::install(nullptr);
    engine::Director::shared()->setRenderer(nullptr);
    m_lateLibraries = nullptr;
    if (m_quitSignal) return 128 + m_quitSignal;  // as a shell reports a process its signal ended
    // a run asked for pictures it could not write has not done its job, whatever else went well
    return m_screenshotFailed ? 1 : 0;
}

// What Android does when the app goes away and comes back without its GL context: the pause (while the context
// is still there), everything GL gone, the surface created again, which calls native-init a second time, and the
// resume. A window already minimised is away already and stays so.
void Player::loseContext() {
    engine::log("tova-player: simulating a lost GL context");
    engine::Application* app = engine::Application::shared();
    const bool pause = app && !app->isInBackground();
    if (pause) app->enterBackground();
    m_renderer->contextLost();
    const engine::Size size = m_view->getFrameSize();
    tova_renderer_native_init(static_cast<int>(size.width), static_cast<int>(size.height));
    if (pause) app->enterForeground();
}

void Player::loseContextWhenDue(double now) {
    if (!m_settings.loseContextAt || m_contextLost || now < *m_settings.loseContextAt - 1e-9) return;
    m_contextLost = true;
    loseContext();
}

void Player::loop() {
    engine::Director* director = engine::Director::shared();
    const std::optional<double> limit = m_settings.runSeconds();
    const std::optional<long> frameLimit = m_settings.frames;
    double now = 0;
    long frames = 0;
    auto lastFrame = [&](double next) {
        return (limit && next >= *limit - 1e-9) || (frameLimit && frames + 1 >= *frameLimit);
    };
    auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (!m_quitSignal && !director->isEnded()) {
        m_stats.beginFrame();
        if (!m_input->poll()) break;
        // headless: fixed steps, so frame n is drawn at exactly n intervals whatever the machine's speed
        double step = director->getAnimationInterval();
        if (screenshotDueBy(now + step) || (lastFrame(now + step) && screenshotsLeft())) m_view->captureNextFrame();
        if (m_settings.headless) {
            director->advance(step);
            now += step;
        } else {
            director->mainLoop();
            now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ++frames;
        if (frames == kLaunchFrames) m_lateLibraries->launchShown();
        loseContextWhenDue(now);
        takeDueScreenshots(now, false);
        bool goOn = m_tools.frame(now);
        if (!m_settings.headless) updateTitle(now);
        engine::Renderer* renderer = director->getRenderer();
        m_stats.endFrame(renderer ? renderer->getDrawCalls() : 0, renderer ? renderer->getQuadCount() : 0);
        if (director->isEnding()) {  // no frame to wait for: leave now
            director->finishEnding();
            break;
        }
        if (!goOn || m_quitSignal || (limit && now >= *limit - 1e-9) || (frameLimit && frames >= *frameLimit)) break;
        // a paced headless run waits like a window, for games that wait on a server in real time
        if ((m_settings.headless && !m_settings.paced) || m_settings.uncapped) continue;
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        auto current = std::chrono::steady_clock::now();
        if (next > current) {
            std::this_thread::sleep_until(next);
        } else {
            next = current;  // fell behind: do not try to catch up in a burst
        }
    }
    // after a signal nothing more is drawn: the game may be what kept the player from ending
    if (!m_quitSignal) takeDueScreenshots(now, true);
    m_tools.finish(now);
    if (m_settings.stats) std::printf("%s\n%s\n", m_stats.summary().c_str(), m_stats.detail().c_str());
    if (!m_settings.statsFile.empty() && !m_stats.write(m_settings.statsFile))
        engine::log("tova-player: cannot write the frame stats %s", m_settings.statsFile.c_str());
}

// A frame is read back only for a shot still to take: it stalls for the rasteriser and keeps a full frame.
bool Player::screenshotsLeft() const {
    return !m_pendingShots.empty() || std::find(m_shotTaken.begin(), m_shotTaken.end(), false) != m_shotTaken.end();
}

bool Player::screenshotDueBy(double time) const {
    if (!m_pendingShots.empty()) return true;
    for (size_t i = 0; i < m_settings.screenshots.size(); ++i) {
        const auto& shot = m_settings.screenshots[i];
        if (!m_shotTaken[i] && shot.seconds && time >= *shot.seconds - 1e-9) return true;
    }
    return false;
}

// A shot asked for after a frame that was not kept (a key, an input script) is taken from the next whole frame.
void Player::screenshotWhenWhole(const std::string& path) {
    if (m_view->hasLatestFrame())
        saveScreenshot(path);
    else
        m_pendingShots.push_back(path);
}

void Player::takeDueScreenshots(double now, bool final) {
    // Only a frame kept before its swap is whole; a shot due after a frame that was not kept waits for the next.
    if (!final && !m_view->hasLatestFrame()) return;
    if (!screenshotsLeft()) return;
    if (final && !m_view->hasLatestFrame() && !engine::Director::shared()->isEnded()) {
        m_view->captureNextFrame();
        engine::Director::shared()->drawScene(0);
    }
    for (const std::string& path : std::exchange(m_pendingShots, {})) saveScreenshot(path);
    for (size_t i = 0; i < m_settings.screenshots.size(); ++i) {
        if (m_shotTaken[i]) continue;
        const auto& shot = m_settings.screenshots[i];
        bool due = shot.seconds ? now >= *shot.seconds - 1e-9 : final;
        if (!due && !final) continue;
        if (final && shot.seconds && now < *shot.seconds - 1e-9) {
            engine::log("tova-player: the run ended at %.2f s, before %.2f s; %s shows the last frame", now,
                        *shot.seconds, shot.path.c_str());
        }
        m_shotTaken[i] = true;
        saveScreenshot(shot.path);
    }
}

bool Player::saveScreenshot(const std::string& path) {
    std::error_code ec;
    if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    if (m_view->saveScreenshot(path)) {
        engine::log("tova-player: screenshot %s", path.c_str());
        return true;
    }
    engine::log("tova-player: cannot write the screenshot %s", path.c_str());
    m_screenshotFailed = true;
    return false;
}

void Player::updateTitle(double now) {
    if (now - m_lastTitleUpdate < 0.5) return;
    m_lastTitleUpdate = now;
    char title[64];
    std::snprintf(title, sizeof title, "tova - %.1f fps", engine::Director::shared()->getFrameRate());
    m_view->setTitle(title);
}
