#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GLView.h"

struct SDL_Window;

namespace engine {

// The desktop surface: an SDL2 window with an OpenGL ES 2 context through EGL, or, headless, SDL's "offscreen"
// video driver, which gives the same EGL context with no display at all. The frame size is the drawable size in
// pixels.
class DesktopGLView : public GLView {
public:
    struct Options {
        int width = 640, height = 960;
        float scale = 1;  // the window and its frame buffer are width × scale by height × scale pixels
        bool headless = false;
        std::string title = "tova";
    };

    // Null and the reason when SDL, the window or the context cannot be made.
    static std::unique_ptr<DesktopGLView> create(const Options& options, std::string* error);
    ~DesktopGLView() override;

    // The last frame drawn (as of the last swapBuffers, or the frame in progress before any), top row first.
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
    SDL_Window* sdlWindow() const { return m_window; }

private:
    DesktopGLView() = default;
    bool captureFrame();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_headless = false;
    bool m_ended = false;
    std::vector<uint8_t> m_lastFrame;  // top row first
    int m_lastWidth = 0, m_lastHeight = 0;
};

}  // namespace engine
