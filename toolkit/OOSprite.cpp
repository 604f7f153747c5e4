/*
 * Builds a character from a body sprite and an optional eye child, and animates both. A repeating
 * timer started in init calls changeEye, which closes the eye briefly and may start an idle
 * effect. Shaking holds the idle effects back through a shared flag. Press and blink both drive
 * the sprite's scale, each under its own action tag, and return it to 1.
 */
#include "toolkit/OOSprite.h"

#include <random>

#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "toolkit/AnimationUtil.h"
#include "toolkit/LayoutUtil.h"

using engine::Point;

namespace {
constexpr int kClickTag = 1025;

// Gives 0 to 99 inclusive; the generator is seeded once and shared by all sprites.
int randomNumber() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

// A frame of the whole picture, or null when it does not load.
engine::SpriteFrame* wholePicture(const std::string& name) {
    engine::Texture2D* texture = engine::TextureCache::shared()->addImage(name);
    if (!texture) return nullptr;
    return engine::SpriteFrame::createWithTexture(texture, engine::Rect(Point(), texture->getContentSize()));
}

// Keeps the current picture when the node is no sprite or the new picture does not load.
void showPicture(engine::Node* node, const std::string& name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (engine::SpriteFrame* frame = wholePicture(name); sprite && frame) sprite->setDisplayFrame(frame);
}
}  // namespace

OOSprite* OOSprite::create(const std::string& bodyImage, const char* eyeImage) {
    return engine::createAutoreleased<OOSprite>(bodyImage, eyeImage);
}

// A draw of 0 gives 6 s, 50 gives 9 s and 99 gives 11.94 s.
OOSprite::OOSprite() : m_eyeInterval(randomNumber() * 6 / 100.0f + 6) {}

bool OOSprite::init(const std::string& bodyImage, const char* eyeImage) {
    if (!initWithFile(bodyImage)) return false;
    m_eyePicture = eyeImage ? eyeImage : "";
    // The timer runs without an eye too, since setEye may add one later and the idle effects
    // depend on it.
    schedule(schedule_selector(OOSprite::changeEye), m_eyeInterval);
    setScale(1.0f);
    if (!m_eyePicture.empty()) addEye();
    return true;
}

// Leaves m_eye null when the picture does not load, and changeEye then skips the eye. A former eye
// must already be detached, or it would stay as a second child.
void OOSprite::addEye() {
    m_eye = engine::Sprite::create(m_eyePicture);
    if (!m_eye) return;
    m_eye->setPosition(LayoutUtil::pointOfNode(this, 0.5f, 0.52f));
    addChild(m_eye.get());
}

void OOSprite::setEye(const std::string& image) {
    m_eyePicture = image;
    if (m_eye) m_eye->removeFromParentAndCleanup(true);
    m_eye = nullptr;
    addEye();
}

void OOSprite::setDisplayFrame(const std::string& bodyImage, const char* eyeImage) {
    removeAllChildrenWithCleanup(true);
    setScale(1.0f);
    stopAllActions();
    m_eyePicture = eyeImage ? eyeImage : "";
    // The old eye has just gone with the other children; keeping the reference would let changeEye
    // animate a detached sprite.
    m_eye = nullptr;
    m_frameIds.clear();
    m_shaking = false;
    // If the picture does not load, the old body stays while everything else is still reset.
    if (engine::SpriteFrame* frame = wholePicture(bodyImage)) setDisplayFrame(frame);
    if (!m_eyePicture.empty()) addEye();
}

void OOSprite::click(bool pressed) {
    stopActionByTag(kClickTag);  // a release before the press has grown must not leave the sprite grown
    if (pressed) {
        runAction(engine::ScaleTo::create(0.1f, 1.2f))->setTag(kClickTag);
    } else {
        setScale(1.0f);
    }
}

void OOSprite::blink(bool on) {
    // Stopping first keeps repeated calls from stacking pulses; a stop may fall mid-pulse, hence
    // the scale reset below.
    stopActionByTag(kBlinkTag);
    if (!on) {
        setScale(1.0f);
        return;
    }
    runAction(engine::RepeatForever::create(
                  engine::Sequence::create(engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 1.2f)),
                                           engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 1.0f)))))
        ->setTag(kBlinkTag);
}

void OOSprite::shake(const char* image) {
    // Set before the image check, so that changeEye starts no idle effect even when there is no
    // picture to shake.
    m_shaking = true;
    removeChildByTag(kIdleEffectTag);
    if (!image || !*image) return;
    engine::Sprite* shaker = engine::Sprite::create(image);
    if (!shaker) return;
    shaker->setScale(1.1f);
    shaker->setPosition(LayoutUtil::pointOfNode(this, 0.5f, 0.5f));
    addChild(shaker, 1001, kShakeTag);
    // The four moves add up to zero, so the picture returns to its place every 0.04 s and does not
    // drift.
    shaker->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.01f, Point(-5, 0)), engine::MoveBy::create(0.01f, Point(0, -5)),
        engine::MoveBy::create(0.01f, Point(0, 5)), engine::MoveBy::create(0.01f, Point(5, 0)))));
}

void OOSprite::stopShake() {
    removeChildByTag(kShakeTag);
    m_shaking = false;
}

void OOSprite::changeEye(float) {
    if (!isVisible()) return;
    if (m_eye) {
        // The steps run later, so they get their own copy of the name rather than read a member
        // that may have changed.
        std::string open = m_eyePicture;
        m_eye->runAction(engine::Sequence::create(
            engine::CallFunc::create([](engine::Node* eye) { showPicture(eye, "empty_0.png"); }),
            engine::DelayTime::create(0.2f),
            engine::CallFunc::create([open](engine::Node* eye) { showPicture(eye, open); })));
    }
    if (m_frameIds.size() == 2 && !m_shaking) {
        // The draw covers 50 even and 50 odd numbers, so both effects are equally likely.
        int id = m_frameIds[randomNumber() % 2];
        runAction(AnimationUtil::createFrameAnimation(this, id, LayoutUtil::pointOfNode(this, 0.5f, 0.5f),
                                                      kIdleEffectTag));
    }
}
