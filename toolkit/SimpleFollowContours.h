#pragma once
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Leaves a fading trail behind a moving sprite: a half-transparent copy of the sprite, laid into parent just
// below it, whenever minInterval seconds have passed or the sprite has moved minDistance units since the last
// copy. Each copy fades out over fadeTime and removes itself. Done when the sprite leaves the stage; the node
// the action runs on does not matter.
class SimpleFollowContours : public engine::Action {
public:
    static SimpleFollowContours* create(engine::Node* parent, engine::Sprite* sprite, float minInterval,
                                        float minDistance, float fadeTime);
    ~SimpleFollowContours() override;
    bool init(engine::Node* parent, engine::Sprite* sprite, float minInterval, float minDistance, float fadeTime);
    void step(float dt) override;
    bool isDone() const override;
    // A copy keeps only the tag and traces nothing.
    SimpleFollowContours* copy() const override;

private:
    void dropCopy();

    engine::Node* m_parent = nullptr;
    engine::Sprite* m_sprite = nullptr;
    float m_minInterval = 0, m_minDistance = 0, m_fadeTime = 0;
    float m_totalTime = 0, m_lastCopyTime = 0;
    engine::Point m_lastCopyPosition;
};
