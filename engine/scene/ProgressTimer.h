#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

enum class ProgressTimerType { Bar };

// Shows part of a sprite by a percentage. Bar kind: the midpoint is where the bar grows from (0..1 in each axis:
// (0, y) grows rightwards, (1, y) leftwards, 0.5 from the middle out), and the change rate says which axes the
// percentage moves ((1, 0) horizontal, (0, 1) vertical); an axis with rate 0 always shows whole.
class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(ProgressTimerType type) { m_type = type; }
    ProgressTimerType getType() const { return m_type; }
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }
    bool isReverseProgress() const { return m_reverse; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    // The part shown, in the sprite's space (0..content size).
    Rect visibleRect() const;
    void draw(Renderer* renderer) override;

private:
    Ref<Sprite> m_sprite;
    ProgressTimerType m_type = ProgressTimerType::Bar;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    float m_percentage = 0;
    bool m_reverse = false;
};

}  // namespace engine
