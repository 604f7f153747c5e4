#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// Runs the game: owns the scheduler, the action manager, the dispatchers, the scene stack and the frame loop.
// One frame: advance the clock, run the scheduler (timers, then actions), run the per-frame callbacks (finished
// HTTP requests among them), switch to the next scene if one is pending, visit and draw the running scene, drain
// the autorelease pool. The clock is real time in mainLoop() and a test clock in advance().
class Director {
public:
    static Director* shared();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }

    GLView* getOpenGLView() const { return m_view; }
    void setOpenGLView(GLView* view);
    // Design units.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    void setRenderer(Renderer* renderer) { m_renderer = renderer; }  // not owned; null draws nothing
    Renderer* getRenderer() const { return m_renderer; }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return m_runningScene; }
    unsigned getSceneCount() const { return static_cast<unsigned>(m_sceneStack.size()); }

    // A node drawn over the running scene every frame, outside the scene stack (the player's error screen):
    // retained, never entered, and kept by purge(). Null removes it.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return m_overlay; }

    // Ends the game: the loop stops at the next frame, which tears the scenes down.
    void end() { m_purgeRequested = true; }
    bool isEnded() const { return m_ended; }
    // Whether end() was called and the next frame will tear down.
    bool isEnding() const { return m_purgeRequested; }
    // Tears down now what end() leaves to the next frame, for a platform loop that would only wait for it.
    void finishEnding();

    // One frame on the real clock (the platform loop calls this once per tick).
    void mainLoop();
    // Runs the frames a real run at the animation interval would run in the given time (test clock).
    void advance(double seconds);
    // One frame of exactly dt seconds.
    void drawScene(float dt);

    unsigned getTotalFrames() const { return m_totalFrames; }
    // Frames after a scene change at which what the old scene let go is given back (pictures past the texture
    // cache's budget, the allocator's free pages): half a second on, past the new scene's first, dearest frames.
    static constexpr unsigned kSettleFrames = 30;
    float getFrameRate() const { return m_frameRate; }
    float getDeltaTime() const { return m_deltaTime; }
    // Seconds on a monotonic clock from an arbitrary start: for measuring, never affected by clock changes.
    double getMonotonicTime() const;

    // Called once a frame after actions and finished HTTP requests; returns an id for removeFrameCallback.
    unsigned addFrameCallback(std::function<void()> callback);
    void removeFrameCallback(unsigned id);

    // Tears everything down now: scenes exit and are cleaned up, timers, actions, delegates and pending objects go,
    // and the director is ready for a new first scene. end() leads here at the next frame (and then stays ended);
    // tests call it between cases.
    void purge();

private:
    Director();
    void setNextScene();
    void settleAfterSceneChange();
    void finish();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    GLView* m_view = nullptr;
    Renderer* m_renderer = nullptr;
    std::vector<Scene*> m_sceneStack;  // retained
    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    Node* m_overlay = nullptr;  // retained
    bool m_sendCleanupToScene = false;
    double m_animationInterval = 1.0 / 60;
    double m_testClockRemainder = 0;
    bool m_animating = true;
    bool m_paused = false;
    bool m_purgeRequested = false;
    bool m_ended = false;
    unsigned m_totalFrames = 0;
    unsigned m_settleFrame = 0;  // when nonzero: the frame at which the last scene change has settled
    float m_frameRate = 0;
    float m_deltaTime = 0;
    float m_frameRateAccumulator = 0;
    unsigned m_frameRateFrames = 0;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_hasLastFrame = false;
    struct FrameCallback {
        unsigned id;
        std::function<void()> callback;
    };
    std::vector<FrameCallback> m_frameCallbacks;
    unsigned m_nextCallbackId = 1;
};

}  // namespace engine
