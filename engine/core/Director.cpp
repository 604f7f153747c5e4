/*
 * Drives the game frame by frame and keeps the scene stack in step with the scene that is running.
 * Scene calls only edit the stack and note the result in m_nextScene; drawScene makes the switch
 * once timers, actions and callbacks have run, so it does not happen inside the callback that
 * asked for it. mainLoop and advance both lead to drawScene, and both turn a pending end() into
 * finish() first. The stack holds one reference on each entry and the running scene has another of
 * its own.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Memory.h"
#include "engine/core/GLView.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/io/HttpService.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::shared() {
    static Director* director = new Director();  // lives for the process: nodes may outlive static teardown
    return director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()) {}

void Director::setOpenGLView(GLView* view) {
    m_view = view;
}

// With no view set, this and the three getters below fall back to the shared GLView.
Size Director::getWinSize() const {
    return m_view ? m_view->getDesignResolutionSize() : GLView::shared()->getDesignResolutionSize();
}

Size Director::getWinSizeInPixels() const {
    return m_view ? m_view->getFrameSize() : GLView::shared()->getFrameSize();
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : GLView::shared()->getVisibleSize();
}

Point Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : GLView::shared()->getVisibleOrigin();
}

// Zero and negative values are ignored: advance() divides by the interval.
void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) m_animationInterval = seconds;
}

void Director::startAnimation() {
    m_animating = true;
    m_hasLastFrame = false;  // no giant delta after a pause
}

void Director::stopAnimation() {
    m_animating = false;
}

// Stops only timers and actions. Frame callbacks, HTTP responses, scene switches and drawing go
// on.
void Director::pause() {
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
    m_hasLastFrame = false;
}

void Director::runWithScene(Scene* scene) {
    // With a scene already present this is a plain replacement, and a stopped animation stays
    // stopped.
    if (!scene || m_runningScene || !m_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot free it.
    scene->retain();
    m_sceneStack.back()->release();
    m_sceneStack.back() = scene;
    m_sendCleanupToScene = true;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    m_sceneStack.push_back(scene);
    // The scene underneath stays on the stack, so it exits without cleanup and can be entered
    // again.
    m_sendCleanupToScene = false;
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_sceneStack.empty()) return;
    // the running scene keeps its own reference until the switch, when it exits and is cleaned up
    m_sceneStack.back()->release();
    m_sceneStack.pop_back();
    // Popping the last scene ends the game; the running scene is then torn down by purge().
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

// Each pop overwrites m_nextScene. With A, B, C stacked and C running, the one switch that follows
// goes from C to A, and B is not entered. A lone root scene is left as it is.
void Director::popToRootScene() {
    while (m_sceneStack.size() > 1) popScene();
}

void Director::setNextScene() {
    Scene* previous = m_runningScene;
    Scene* next = m_nextScene;
    m_nextScene = nullptr;
    if (previous == next) return;
    // a transition that ended: the scene it brought in is running already
    const bool handOver = previous && previous->handsOverTo(next);
    if (previous) {
        if (!handOver) previous->onExitTransitionDidStart();
        previous->onExit();
        if (m_sendCleanupToScene) previous->cleanup();
    }
    // the running scene holds a reference of its own, apart from the stack's
    if (next) next->retain();
    m_runningScene = next;
    // May free the old scene and whatever it alone held, which is why the next one is retained
    // first.
    if (previous) previous->release();
    if (next) {
        if (!handOver) next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // A few frames on, what the old scene let go is given back: pictures past the cache's budget, then the free
    // pages. Not now: the frame of a scene change is the dearest there is.
    m_settleFrame = m_totalFrames + kSettleFrames;
}

// Runs after the frame counter is raised. A switch made while the counter is 100 sets the mark to
// 130, so the work falls at the end of the thirtieth frame, counting the switching one. Another
// switch before then moves the mark on.
void Director::settleAfterSceneChange() {
    if (!m_settleFrame || m_totalFrames < m_settleFrame) return;
    m_settleFrame = 0;
    TextureCache::shared()->trim();
    releaseFreeMemory();
}

void Director::mainLoop() {
    // Checked before m_animating, so end() also takes effect while the animation is stopped.
    if (m_purgeRequested) {
        finish();
        return;
    }
    if (!m_animating) return;
    auto now = std::chrono::steady_clock::now();
    float dt = m_hasLastFrame ? std::chrono::duration<float>(now - m_lastFrame).count()
                              : static_cast<float>(m_animationInterval);
    m_lastFrame = now;
    m_hasLastFrame = true;
    drawScene(std::clamp(dt, 0.0f, 0.25f));  // a stall (debugger, slow load) does not jump the game ahead
}

void Director::advance(double seconds) {
    double total = m_testClockRemainder + seconds;
    // The small term keeps a quotient rounded to just under a whole number from losing a frame,
    // and the max below absorbs the tiny negative remainder that can result. At 1/60 s, advancing
    // 0.025 s runs one frame and carries about 0.0083 s; the same call again runs two.
    auto frames = static_cast<long>(std::floor(total / m_animationInterval + 1e-9));
    m_testClockRemainder = std::max(0.0, total - frames * m_animationInterval);
    for (long i = 0; i < frames; ++i) {
        if (m_purgeRequested) {
            finish();
            return;
        }
        if (m_animating) drawScene(static_cast<float>(m_animationInterval));
    }
}

void Director::drawScene(float dt) {
    if (m_ended) return;
    m_deltaTime = m_paused ? 0 : dt;
    if (!m_paused) {
        m_scheduler->update(dt);
        // Actions are stepped here rather than by the scheduler, so its time scale has to be
        // applied to their dt.
        m_actionManager->update(dt * m_scheduler->getTimeScale());
    }
    HttpService& http = HttpService::shared();
    if (http.pendingCount() > 0) http.dispatchResponses();  // finished requests reach their targets here
    // Indexed, with the size read each round, because a callback may add another and move the
    // vector's storage. One added here still runs this frame.
    for (size_t i = 0; i < m_frameCallbacks.size(); ++i) {
        auto callback = m_frameCallbacks[i].callback;  // may remove itself
        callback();
    }
    // Before the visit, so a new scene is drawn in the frame that enters it.
    if (m_nextScene) setNextScene();
    if (m_renderer) TextureCache::shared()->adoptPreloaded(m_renderer);
    TextRenderer::preloadStep();  // fonts and glyphs a screen about to open asked for, a little a frame

    if (m_renderer) {
        GLView* view = m_view ? m_view : GLView::shared();
        m_renderer->beginFrame(
            FrameInfo{view->getFrameSize(), view->getDesignResolutionSize(), view->getViewPortRect()});
    }
    if (m_runningScene) m_runningScene->visit(m_renderer);
    if (m_overlay) m_overlay->visit(m_renderer);
    if (m_renderer) {
        m_renderer->endFrame();
        if (m_view) m_view->swapBuffers();
    }

    ++m_totalFrames;
    if (m_totalFrames == 1 && m_renderer) TextureCache::shared()->launchFrameShown();
    settleAfterSceneChange();
    m_frameRateAccumulator += dt;
    ++m_frameRateFrames;
    // Averaged over at least half a second of dt: two frames of 0.25 s give 2 / 0.5 = 4.
    if (m_frameRateAccumulator >= 0.5f) {
        m_frameRate = m_frameRateFrames / m_frameRateAccumulator;
        m_frameRateAccumulator = 0;
        m_frameRateFrames = 0;
    }
    // Last, so objects autoreleased during the frame survive its drawing.
    AutoreleasePool::shared().drain();
}

double Director::getMonotonicTime() const {
    // Set by the first call, which therefore returns about zero.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Director::setOverlayNode(Node* node) {
    // Retaining first makes it harmless to set the same node again.
    if (node) node->retain();
    if (m_overlay) m_overlay->release();
    m_overlay = node;
}

unsigned Director::addFrameCallback(std::function<void()> callback) {
    m_frameCallbacks.push_back({m_nextCallbackId, std::move(callback)});
    return m_nextCallbackId++;
}

void Director::removeFrameCallback(unsigned id) {
    m_frameCallbacks.erase(std::remove_if(m_frameCallbacks.begin(), m_frameCallbacks.end(),
                                          [id](const FrameCallback& c) { return c.id == id; }),
                           m_frameCallbacks.end());
}

void Director::purge() {
    m_purgeRequested = false;
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        m_runningScene->cleanup();
        m_runningScene->release();
        m_runningScene = nullptr;
    }
    m_nextScene = nullptr;
    for (Scene* scene : m_sceneStack) scene->release();
    m_sceneStack.clear();
    // Cleared after the scenes have gone, so anything their exit hooks scheduled is dropped too.
    // Frame callbacks, view and renderer are kept.
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->forgetTouches();
    AutoreleasePool::shared().drain();
    m_testClockRemainder = 0;
    m_paused = false;
    m_animating = true;
    m_ended = false;
}

void Director::finishEnding() {
    if (m_purgeRequested) finish();
}

void Director::finish() {
    purge();
    // Must follow purge(), which resets the flag; from here on drawScene returns at once.
    m_ended = true;
    if (m_view) m_view->end();
}

}  // namespace engine
