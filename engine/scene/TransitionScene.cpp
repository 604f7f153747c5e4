/*
 * Runs a timed change between two scenes and draws both of them itself while it lasts. Entering
 * also enters the incoming scene and starts the per-frame update, which adds up time until the
 * duration is reached and then gives the incoming scene to the director. Each visit turns the
 * elapsed time into a progress from 0 to 1, and the subclasses draw from that number alone. The
 * finished flag decides whether leaving and cleaning up also reach the incoming scene.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

// The outgoing scene is taken from the director here, not on entering. It stays null when nothing
// runs or when the running scene is the incoming one, so drawing has to cope with a null outgoing
// scene. A negative duration becomes 0.
bool TransitionScene::init(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    m_duration = std::max(duration, 0.0f);
    m_in = scene;
    Scene* running = Director::shared()->getRunningScene();
    if (running != scene) m_out = running;  // none when the game starts with a transition
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which also keeps it out of the division below.
    if (m_finished || m_duration <= 0) return 1;
    return std::clamp(m_elapsed / m_duration, 0.0f, 1.0f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // The check keeps a scene that is already running from being entered twice.
    if (!m_in->isRunning()) m_in->onEnter();
    scheduleUpdate();
}

void TransitionScene::onEnterTransitionDidFinish() {
    // the transition's own: the incoming scene hears of it when the transition is over
    Scene::onEnterTransitionDidFinish();
}

void TransitionScene::onExit() {
    Scene::onExit();
    unscheduleUpdate();
    // replaced before its end: the incoming scene never became the running one
    if (!m_finished && m_in->isRunning()) m_in->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // After a normal end the incoming scene lives on as the running one, so it is cleaned up here
    // only when the transition was cut short.
    if (!m_finished) m_in->cleanup();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    if (m_elapsed >= m_duration) finish();
}

void TransitionScene::finish() {
    // Set before replaceScene, because handsOverTo, onExit and cleanup all read it: with it still
    // false, leaving the transition would make the incoming scene exit as well.
    m_finished = true;
    unscheduleUpdate();
    Director* director = Director::shared();
    // only a transition that is still the director's choice hands over
    if (director->getRunningScene() == this) director->replaceScene(m_in.get());
}

// Goes straight to drawTransition, so the subclass decides which scenes are drawn and in what
// order.
void TransitionScene::visit(Renderer* renderer) {
    if (!m_visible) return;
    drawTransition(renderer, getProgress());
}

void TransitionScene::visitScene(Scene* scene, Renderer* renderer, const Point& offset) {
    if (!scene) return;
    // The saved position is put back as it was, not worked out by subtraction, so no rounding
    // error builds up over the frames.
    const Point position = scene->getPosition();
    if (offset.x != 0 || offset.y != 0) scene->setPosition(position + offset);
    scene->visit(renderer);
    if (offset.x != 0 || offset.y != 0) scene->setPosition(position);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionFade>(duration, scene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::init(duration, scene)) return false;
    m_color = color;
    return true;
}

void TransitionFade::drawTransition(Renderer* renderer, float t) {
    // the first half covers the outgoing scene with the colour, the second uncovers the incoming one
    const bool second = t >= 0.5f;
    visitScene(second ? getInScene() : getOutScene(), renderer);
    // Cover rises from 0 to 1 over the first half and falls back over the second. At t = 0.25 and
    // at t = 0.75 it is 0.5, which gives a = 128; at t = 0.5 it is full, hiding the switch of
    // scenes.
    const float cover = second ? (1 - t) * 2 : t * 2;
    const auto a = static_cast<uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255 + 0.5f);
    if (!renderer || a == 0) return;
    // The blend function expects premultiplied colour, so each channel is scaled by the alpha: red
    // 255 at a = 128 becomes 128.
    const Color4B c(static_cast<uint8_t>(m_color.r * a / 255), static_cast<uint8_t>(m_color.g * a / 255),
                    static_cast<uint8_t>(m_color.b * a / 255), a);
    const Size size = Director::shared()->getWinSize();
    Quad quad;
    auto corner = [&](Vertex& v, float x, float y) {
        v.x = x;
        v.y = y;
        v.color = c;
    };
    corner(quad.bl, 0, 0);
    corner(quad.br, size.width, 0);
    corner(quad.tl, 0, size.height);
    corner(quad.tr, size.width, size.height);
    renderer->drawQuad(quad, nullptr, BlendFunc::AlphaPremultiplied);
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionSlideInL>(duration, scene);
}

void TransitionSlideInL::drawTransition(Renderer* renderer, float t) {
    const float width = Director::shared()->getWinSize().width;
    visitScene(getOutScene(), renderer);
    // Drawn second to lie on top. With a width of 480 and side -1, the offset is -480 at t = 0,
    // -360 at t = 0.25 and 0 at the end. The slide from the right changes only side().
    visitScene(getInScene(), renderer, Point(side() * width * (1 - t), 0));
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionSlideInR>(duration, scene);
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionCrossFade>(duration, scene);
}

// Defined here, where RenderTexture is a complete type; the header only declares it, and releasing
// m_picture needs the full class.
TransitionCrossFade::~TransitionCrossFade() = default;

// The incoming scene is flattened into one picture and that picture is faded, so overlapping nodes
// do not show through each other as they would if each were faded alone.
void TransitionCrossFade::drawTransition(Renderer* renderer, float t) {
    visitScene(getOutScene(), renderer);
    if (t <= 0) return;
    // Made on the first frame that needs it and reused for the rest of the transition.
    if (!m_picture) {
        const Size size = Director::shared()->getWinSize();
        m_picture = RenderTexture::create(static_cast<int>(size.width + 0.5f), static_cast<int>(size.height + 0.5f));
        if (!m_picture) {  // no off-screen picture: the incoming scene shows at once
            visitScene(getInScene(), renderer);
            return;
        }
        m_picture->setPosition(Point(size.width / 2, size.height / 2));
    }
    // Cleared to transparent each frame, so the last frame's drawing does not linger and empty
    // parts of the incoming scene let the outgoing one through.
    if (!m_picture->beginWithClear(0, 0, 0, 0)) return;
    m_picture->visitInto(getInScene());
    m_picture->end();
    // The opacity follows the progress, rounded to the nearest step: t = 0.5 gives 128.
    m_picture->getSprite()->setOpacity(static_cast<uint8_t>(t * 255 + 0.5f));
    m_picture->visit(renderer);
}

}  // namespace engine
