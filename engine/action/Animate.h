#pragma once
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Object.h"

namespace engine {

class Sprite;
class SpriteFrame;

// Sprite frames shown one after another, each for the delay per frame, the whole run loops times.
class Animation : public Object {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole picture; false (and one log line) when it does not load.
    bool addSpriteFrameWithFileName(const std::string& filename);
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }

    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    // Whether the sprite shows its frame from before the animation once the animation stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    float getDuration() const { return m_delayPerUnit * m_frames.size() * m_loops; }

private:
    std::vector<SpriteFrame*> m_frames;  // retained
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

// Plays an animation on a sprite target (other nodes are left alone).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return m_animation; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* copy() const override;
    Animate* reverse() const override;

private:
    Sprite* sprite() const;

    Animation* m_animation = nullptr;        // retained
    SpriteFrame* m_originalFrame = nullptr;  // retained while running
    int m_shownIndex = -1;
};

}  // namespace engine
