/*
 * Leaves a trail of fading copies behind a moving sprite. Each step adds up time and checks how
 * long ago and how far away the last copy was made; when one is due, dropCopy places it in the
 * parent and gives it a fade that ends in its removal. Parent and sprite are retained for the
 * action's lifetime.
 */
#include "toolkit/SimpleFollowContours.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "toolkit/NodeSelector.h"

using engine::Sprite;

SimpleFollowContours* SimpleFollowContours::create(engine::Node* parent, Sprite* sprite, float minInterval,
                                                   float minDistance, float fadeTime) {
    return engine::createAutoreleased<SimpleFollowContours>(parent, sprite, minInterval, minDistance, fadeTime);
}

SimpleFollowContours::~SimpleFollowContours() {
    if (m_parent) m_parent->release();
    if (m_sprite) m_sprite->release();
}

bool SimpleFollowContours::init(engine::Node* parent, Sprite* sprite, float minInterval, float minDistance,
                                float fadeTime) {
    m_parent = parent;
    m_sprite = sprite;
    if (m_parent) m_parent->retain();
    if (m_sprite) {
        m_sprite->retain();
        // The first copy is measured from here, not from the origin.
        m_lastCopyPosition = m_sprite->getPosition();
    }
    m_minInterval = minInterval;
    m_minDistance = minDistance;
    m_fadeTime = fadeTime;
    return true;
}

void SimpleFollowContours::step(float dt) {
    if (!m_parent || !m_sprite) return;
    m_totalTime += dt;
    engine::Point position = m_sprite->getPosition();
    // Either limit is enough: with 0.1 s and 20 units, a move of 25 after 0.05 s drops a copy, and
    // so does standing still for 0.1 s.
    if (m_totalTime - m_lastCopyTime < m_minInterval && position.getDistance(m_lastCopyPosition) < m_minDistance)
        return;
    m_lastCopyTime = m_totalTime;
    m_lastCopyPosition = position;
    dropCopy();
}

void SimpleFollowContours::dropCopy() {
    Sprite* trace = Sprite::createWithTexture(m_sprite->getTexture());
    if (!trace) return;
    trace->setAnchorPoint(m_sprite->getAnchorPoint());
    trace->setPosition(m_sprite->getPosition());
    trace->setScaleX(m_sprite->getScaleX());
    trace->setScaleY(m_sprite->getScaleY());
    trace->setRotation(m_sprite->getRotation());
    trace->setFlipX(m_sprite->isFlipX());
    trace->setFlipY(m_sprite->isFlipY());
    trace->setOpacity(127);
    // One level below the sprite, so the trail is drawn behind it if both share this parent.
    m_parent->addChild(trace, m_sprite->getZOrder() - 1);

    // Removal follows the fade, so that invisible copies do not pile up in the parent.
    trace->runAction(
        engine::Sequence::create(engine::FadeTo::create(m_fadeTime, 0), NodeSelector::removeSelfStep(trace)));
}

bool SimpleFollowContours::isDone() const {
    return !m_sprite || !m_sprite->isRunning();
}

// Only the tag carries over; without a sprite the copy is done at once.
SimpleFollowContours* SimpleFollowContours::copy() const {
    SimpleFollowContours* action = create(nullptr, nullptr, 0, 0, 0);
    action->setTag(m_tag);
    return action;
}
