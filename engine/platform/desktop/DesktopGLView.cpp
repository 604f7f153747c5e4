#include "engine/platform/desktop/DesktopGLView.h"

#include <GLES3/gl3.h>  // fences; the renderer itself needs no more than GLES2
#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/render/Image.h"

namespace engine {

namespace {
constexpr size_t kHeadlessFramesQueued = 3;

#if defined(__SANITIZE_ADDRESS__)
// Mesa's driver (and, headless, its EGL) keeps a few allocations until exit but is unloaded when the video subsystem
// quits; LeakSanitizer then cannot tell whose they are, and its suppressions (tests/sanitizers/lsan.supp) cannot name
// them. Pinning the driver, its EGL and LLVM, which it loads, keeps them named (or, pinned, still pointed to).
void keepGLDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM") ||
                         std::strstr(name, "libEGL_mesa")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
// SDL's video opens D-Bus, whose first connection attempt keeps an allocation, and may close it again at once: with
// nothing else holding the library (the player opens its mixer, which would, only late) LeakSanitizer could not name
// it either. It is held from before the video starts.
void keepDBusLoaded() {
    dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NODELETE);
}
#else
void keepGLDriverLoaded() {}
void keepDBusLoaded() {}
#endif
}  // namespace

std::unique_ptr<DesktopGLView> DesktopGLView::create(const Options& options, std::string* error) {
    // A window tries GLX first: Mesa's GLX gives a GLES2 context too, and presents through shared memory where its
    // EGL copies every frame through the X socket. Where GLX cannot (GLXBadFBConfig on some machines), EGL can.
    // Headless runs use SDL's offscreen driver, which is EGL only.
    if (!options.headless) {
        std::string firstError;
        if (auto view = open(options, false, &firstError)) return view;
    }
    return open(options, true, error);
}

std::unique_ptr<DesktopGLView> DesktopGLView::open(const Options& options, bool egl, std::string* error) {
    auto fail = [error](const std::string& what) -> std::unique_ptr<DesktopGLView> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
    // headless wins over an SDL_VIDEODRIVER in the environment; a windowed view takes the usual choice
    if (options.headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    keepDBusLoaded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");

    std::unique_ptr<DesktopGLView> view(new DesktopGLView());  // from here on its destructor undoes the above
    view->m_headless = options.headless;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // 2D: no depth buffer to allocate and clear
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    float scale = options.scale > 0 ? options.scale : 1;
    SDL_Rect screen{};
    // windows open centred on the first display
    if (!options.headless && options.zoomForScreen && SDL_GetDisplayUsableBounds(0, &screen) == 0 && screen.w > 0 &&
        screen.h > 0)
        scale = options.zoomForScreen(screen.w, screen.h);
    view->m_scale = scale;
    int w = static_cast<int>(options.width * scale), h = static_cast<int>(options.height * scale);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    view->m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!view->m_window) return fail("SDL window");
    view->m_context = SDL_GL_CreateContext(view->m_window);
    if (!view->m_context) return fail("GLES2 context");
    SDL_GL_MakeCurrent(view->m_window, view->m_context);
    keepGLDriverLoaded();
    SDL_GL_SetSwapInterval(options.headless || !options.vsync ? 0 : 1);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(view->m_window, &dw, &dh);
    view->setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    SDL_StopTextInput();  // SDL starts with text input on; the keyboard opens only for a text field
    return view;
}

// An offscreen surface's swap presents nothing, so nothing ever waits for the driver: it keeps every frame's
// commands and the buffers they use, and a headless run grows for as long as it runs. A fence ends every frame,
// and before a fourth frame is queued the oldest is waited for: at most three frames are ever in flight, as with a
// window's swap chain, so memory stays at a window's. Without fences a wait for everything does, a little dearer.
void DesktopGLView::boundHeadlessBacklog() {
    while (m_frameFences.size() >= kHeadlessFramesQueued) {
        auto oldest = static_cast<GLsync>(m_frameFences.front());
        m_frameFences.pop_front();
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
    }
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
        m_frameFences.push_back(fence);
    else
        glFinish();
}

DesktopGLView::~DesktopGLView() {
    if (m_context)
        for (void* fence : m_frameFences) glDeleteSync(static_cast<GLsync>(fence));
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopGLView::captureFrame() {
    int w = static_cast<int>(getFrameSize().width), h = static_cast<int>(getFrameSize().height);
    if (!m_context || w <= 0 || h <= 0) return false;
    // read into the kept frame itself and turned top row first in place: one frame's bytes, not two
    m_lastFrame.resize(static_cast<size_t>(w) * h * 4);
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_lastFrame.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    if (glGetError() != GL_NO_ERROR) {
        m_lastFrame.clear();
        return false;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(m_lastFrame.begin() + top * row, m_lastFrame.begin() + (top + 1) * row,
                         m_lastFrame.begin() + bottom * row);
    m_lastWidth = w;
    m_lastHeight = h;
    return true;
}

void DesktopGLView::swapBuffers() {
    if (!m_window || m_ended) return;
    ++m_swaps;
    if (m_captureNext && captureFrame()) m_capturedAt = m_swaps;
    m_captureNext = false;
    if (m_headless) boundHeadlessBacklog();
    SDL_GL_SwapWindow(m_window);
}

bool DesktopGLView::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (m_lastFrame.empty() && !captureFrame()) return false;
    rgba = m_lastFrame;
    width = m_lastWidth;
    height = m_lastHeight;
    return true;
}

bool DesktopGLView::saveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) return false;
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
    return Image::savePng(pngPath, rgba.data(), w, h);
}

bool DesktopGLView::setWindowSize(int width, int height) {
    if (!m_window || width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(m_window, width, height);
    int dw = width, dh = height;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
    m_lastFrame.clear();  // the old frame no longer fits the new size
    return true;
}

void DesktopGLView::setTitle(const std::string& title) {
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void DesktopGLView::setIMEKeyboardState(bool open) {
    if (open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void DesktopGLView::end() {
    m_ended = true;
}

}  // namespace engine
