#pragma once
#include <string>

#include "engine/action/InstantActions.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ProgressTimer;
}
class BorderLabel;

// Which text a progress bar shows over itself.
enum ProgressType { PROGRESS_COUNT = 0, PROGRESS_PERCENT = 1, PROGRESS_NONE = 2 };

// A bar over a background picture whose shown value walks toward its target value in steps (5 at a time, the
// last stretch one by one), with an optional quick bar that jumps to the target at once and a label of the
// shown value ("37/100") or percentage ("37%"). A listener hears every stop of the walk.
class ProgressSprite : public engine::Sprite {
public:
    static ProgressSprite* createProgress(const std::string& barImage, const std::string& backgroundImage, int value,
                                          int maxValue, bool backgroundUp, ProgressType type, bool reverse,
                                          bool horizontal, bool flipX);
    ~ProgressSprite() override;
    bool init(const std::string& barImage, const std::string& backgroundImage, int value, int maxValue,
              bool backgroundUp, ProgressType type, bool reverse, bool horizontal, bool flipX);
    using engine::Sprite::init;

    // Sets all three values at once, without walking; the label is left as it is.
    void initValue(int value, int maxValue);
    // Starts the walk of the shown value toward v (the quick bar jumps there).
    void setValue(int v);
    // setValue of the target moved by d, kept within 0..max.
    void addValue(int d);
    int getValue() const { return m_value; }
    int getMaxValue() const { return m_maxValue; }
    int getShowValue() const { return m_showValue; }
    void setMaxValue(int maxValue);
    bool isAnimating() const { return !m_idle; }
    void setChangeInterval(float seconds) { m_changeInterval = seconds; }
    float getChangeInterval() const { return m_changeInterval; }
    // Whether the bar lies below the background picture; only before the bar is made.
    void setBackgroundUp(bool flag);
    void addQuickProgress(const std::string& image);

    engine::Point getProgressPosition() const;
    void setProgressPosition(const engine::Point& position);
    engine::Point getQuickProgressPosition() const;
    void setQuickProgressPosition(const engine::Point& position);
    void setOnStopListener(engine::Object* target, engine::SEL_CallFunc selector);

    void updateLabel();

    engine::ProgressTimer* getBar() const { return m_bar; }
    engine::ProgressTimer* getQuickBar() const { return m_quickBar; }
    BorderLabel* getLabel() const { return m_label; }

private:
    bool setUp(const std::string& barImage, ProgressType type, bool reverse, bool horizontal, bool flipX);
    void changeStep(float dt);
    void stopAnimation();
    // value as a percentage of the full bar; 0 for a bar without a positive maximum.
    float percentOf(int value) const;

    ProgressType m_type = PROGRESS_NONE;
    engine::ProgressTimer* m_bar = nullptr;       // child
    engine::ProgressTimer* m_quickBar = nullptr;  // child
    BorderLabel* m_label = nullptr;               // child
    int m_value = 0, m_maxValue = 0, m_showValue = 0;
    bool m_idle = true;
    float m_changeInterval = 0.01f;
    bool m_backgroundUp = false;
    engine::Object* m_listener = nullptr;  // retained
    engine::SEL_CallFunc m_listenerSelector = nullptr;
};
