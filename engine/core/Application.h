#pragma once

namespace engine {

// The game's application delegate. The platform creates exactly one, calls run() once the surface exists (which
// calls the launch hook once), and tells it through enterBackground() and enterForeground() when the app goes to
// the background and comes back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* shared() { return s_shared; }

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls the launch hook the first time; later calls do nothing. Returns 0 when the launch succeeded.
    int run();
    bool isLaunched() const { return m_launched; }

    // The platform's one pause and resume path (a phone's activity, a minimised window). Pausing a launched app
    // has the renderer keep the content of its render targets (the context may be lost while away), runs the
    // entered-background hook and then posts "event_come_to_background"; resuming runs the
    // will-enter-foreground hook. A second pause without a resume between, or a resume without a pause, does
    // nothing.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }
    // Posts "event_come_to_background" unless it was posted since the last frame: a pause and the re-created GL
    // context that follows it (before any frame is drawn) tell the game once.
    void postComeToBackground();

private:
    static inline Application* s_shared = nullptr;
    bool m_launched = false;
    bool m_inBackground = false;
    bool m_backgroundPosted = false;
    unsigned m_backgroundPostedAtFrame = 0;
};

}  // namespace engine
