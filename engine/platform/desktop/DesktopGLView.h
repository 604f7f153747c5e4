#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"

struct SDL_Window;

namespace engine {

// The desktop surface: an SDL2 window with an OpenGL ES 2 context (through GLX where it offers one, else EGL),
// or, headless, SDL's "offscreen" video driver, which gives an EGL context with no display at all. The frame size is
// the drawable size in pixels.
class DesktopGLView : public GLView {
public:
    struct Options {
        int width = 640, height = 960;
        float scale = 1;  // the window and its frame buffer are width × scale by height × scale pixels
        bool headless = false;
        bool vsync = true;  // windowed only; a headless surface never waits
        std::string title = "tova";
        // Windowed: given the usable size of the screen the window opens on (panels left out), the zoom to open
        // at in place of scale. Asked on the same connection the window is made on.
        std::function<float(int screenWidth, int screenHeight)> zoomForScreen;
    };

    // Null and the reason when SDL, the window or the context cannot be made.
    static std::unique_ptr<DesktopGLView> create(const Options& options, std::string* error);
    ~DesktopGLView() override;

    // Keeps the next frame: it is read back just before it is swapped out (the back buffer is undefined after a
    // swap). Reading back stalls until the rasteriser is done, so only the frames asked for are kept.
    void captureNextFrame() { m_captureNext = true; }
    // Whether the frame kept last is the frame swapped last.
    bool hasLatestFrame() const { return m_capturedAt == m_swaps && !m_lastFrame.empty(); }
    // The frame kept last, or, when none was, the frame in progress; top row first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool saveScreenshot(const std::string& pngPath);

    bool isOpenGLReady() const override { return m_context != nullptr; }
    void swapBuffers() override;
    void setTitle(const std::string& title) override;
    void setIMEKeyboardState(bool open) override;
    void end() override;

    // Resizes the window (the frame follows its drawable size); the design resolution stays.
    bool setWindowSize(int width, int height);

    bool isHeadless() const { return m_headless; }
    // The zoom the window was opened at (Options::scale, or what zoomForScreen chose).
    float getScale() const { return m_scale; }
    SDL_Window* sdlWindow() const { return m_window; }

private:
    DesktopGLView() = default;
    // One attempt: the window's context through EGL, or through GLX.
    static std::unique_ptr<DesktopGLView> open(const Options& options, bool egl, std::string* error);
    bool captureFrame();
    void boundHeadlessBacklog();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_headless = false;
    float m_scale = 1;
    bool m_ended = false;
    bool m_captureNext = false;
    unsigned long m_swaps = 0, m_capturedAt = 0;
    std::deque<void*> m_frameFences;   // GLsync: headless, one a frame, oldest first
    std::vector<uint8_t> m_lastFrame;  // top row first
    int m_lastWidth = 0, m_lastHeight = 0;
};

}  // namespace engine
