#pragma once
#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

class RenderTexture;

// A scene that takes over from the running one for a while and then hands over to the next:
//   director->replaceScene(TransitionFade::create(0.5f, next));
// The outgoing scene (the one running when the transition was made) gets "exitTransitionStart" and "exit" when the
// transition starts and stays on screen, frozen, while it lasts; the incoming one gets "enter" at the start (its
// actions run during the transition) and "enterTransitionFinish" once the transition has ended and it is the
// running scene. Touches reach the incoming scene as soon as it has entered.
class TransitionScene : public Scene {
public:
    using Scene::init;
    bool init(float duration, Scene* scene);

    Scene* getInScene() const { return m_in.get(); }
    Scene* getOutScene() const { return m_out.get(); }
    float getDuration() const { return m_duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    bool handsOverTo(const Scene* scene) const override { return m_finished && scene == m_in.get(); }
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer) override;

protected:
    // Draws both scenes as they look at progress t.
    virtual void drawTransition(Renderer* renderer, float t) = 0;
    // Visits the scene with its position moved by offset for this frame only.
    static void visitScene(Scene* scene, Renderer* renderer, const Point& offset = Point());

private:
    void finish();

    Ref<Scene> m_in, m_out;
    float m_duration = 0, m_elapsed = 0;
    bool m_finished = false;
};

// The outgoing scene fades into a colour (black unless given), then the incoming one out of it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool init(float duration, Scene* scene, const Color3B& color);

protected:
    void drawTransition(Renderer* renderer, float t) override;

private:
    Color3B m_color;
};

// The incoming scene slides in over the outgoing one from the left edge (SlideInL) or the right (SlideInR).
class TransitionSlideInL : public TransitionScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    void drawTransition(Renderer* renderer, float t) override;
    virtual float side() const { return -1; }  // where the incoming scene starts: -1 left, 1 right
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    float side() const override { return 1; }
};

// The incoming scene shows through the outgoing one, more of it every frame.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);
    ~TransitionCrossFade() override;

protected:
    void drawTransition(Renderer* renderer, float t) override;

private:
    Ref<RenderTexture> m_picture;  // the incoming scene, drawn off screen each frame
};

}  // namespace engine
