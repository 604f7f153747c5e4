/*
 * Plays a series of sprite frames on a sprite. Animation holds the retained frames with their
 * delay and loop count, and Animate runs it as an interval action, turning progress from 0 to 1
 * into a frame index. When the animation asks for it, the frame shown at the start is kept and put
 * back by stop().
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    m_delayPerUnit = delayPerUnit;
    m_loops = loops;
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* frame : m_frames) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

bool Animation::addSpriteFrameWithFileName(const std::string& filename) {
    SpriteFrame* frame = SpriteFrame::create(filename);
    // A null frame is ignored by addSpriteFrame, so a failed load leaves the list unchanged and is
    // reported by the result.
    addSpriteFrame(frame);
    return frame != nullptr;
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation->retain();
    m_animation = animation;
    // The duration is taken once, so later changes to the animation do not alter this action's
    // length, although update() reads the frames anew at each call.
    initWithDuration(animation->getDuration());
    return true;
}

Animate::~Animate() {
    if (m_originalFrame) m_originalFrame->release();
    if (m_animation) m_animation->release();
}

Sprite* Animate::sprite() const {
    return dynamic_cast<Sprite*>(m_target);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update after a start sets its frame even if the last run
    // ended on the same one.
    m_shownIndex = -1;
    if (m_originalFrame) {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    Sprite* s = sprite();
    if (s && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = s->displayFrame();
        if (m_originalFrame) m_originalFrame->retain();
    }
}

void Animate::update(float t) {
    Sprite* s = sprite();
    const auto& frames = m_animation->getFrames();
    if (!s || frames.empty()) return;
    size_t count = frames.size();
    unsigned loops = std::max(1u, m_animation->getLoops());
    // Frame k of a loop shows from k/count of that loop; t == 1 shows the last frame.
    double position = static_cast<double>(t) * loops * count;
    // With 4 frames and 2 loops, t = 0.625 gives position 5, which is frame 1 of the second loop.
    // At t = 1 the position would be 8 and wrap round to frame 0, so the last frame is chosen
    // directly.
    size_t index = t >= 1 ? count - 1 : static_cast<size_t>(std::floor(position)) % count;
    if (static_cast<int>(index) == m_shownIndex) return;
    m_shownIndex = static_cast<int>(index);
    s->setDisplayFrame(frames[index]);
}

void Animate::stop() {
    // Fetched before ActionInterval::stop() clears the target, or there would be no sprite to
    // restore.
    Sprite* s = sprite();
    if (s && m_originalFrame && m_animation->getRestoreOriginalFrame()) s->setDisplayFrame(m_originalFrame);
    if (m_originalFrame) {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    ActionInterval::stop();
}

Animate* Animate::copy() const {
    // The copy shares the same Animation, which both retain, so a frame added to it later shows in
    // both.
    return create(m_animation);
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(m_animation->getFrames().rbegin(), m_animation->getFrames().rend());
    Animation* reversed =
        Animation::createWithSpriteFrames(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    // The new Animation gets the frames from last to first and leaves the original as it is. This
    // flag is not passed to its create function, so it is carried over here.
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
