#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "screens/GuideLesson.h"

namespace engine {
class FiniteTimeAction;
class Label;
class Sprite;
class Touch;
}  // namespace engine

constexpr int kGuideZOrder = 998;
constexpr int kGuideTouchPriority = -128;

// The tutorial overlay of the levels that bring in a new rule: a speech panel with a text, a pointing finger and
// an arrow over the board. It sees every touch first and lets through only those that begin on the cells the
// current step shows; taps on it and the script's next() walk the level's lesson (GuideLesson) step by step.
class GuideLayer : public engine::Layer {
public:
    static constexpr int kExampleTag = kGuideExampleTag;  // also level 15's second text
    static constexpr int kBadgeTag = kGuideBadgeTag;

    // Null, with nothing added, for a level without a lesson (or a null parent).
    static GuideLayer* create(int level, engine::Node* parent);
    // Whether the last overlay made has been dismissed; create clears it.
    static bool dismissed() { return mDismissed; }

    using engine::Layer::init;
    bool init() override;

    void next();
    void dismiss();
    void visible(bool flag);
    void doAction();
    void doAction(const std::vector<engine::FiniteTimeAction*>& moves, const engine::Point& point);
    void doAction(const engine::Point& point, bool withArrow);
    // True when the touch lies outside every rectangle given.
    bool containsPoint(engine::Touch* touch, const engine::Rect& r1) const;
    bool containsPoint(engine::Touch* touch, const engine::Rect& r1, const engine::Rect& r2) const;
    bool containsPoint(engine::Touch* touch, const engine::Rect& r1, const engine::Rect& r2,
                       const engine::Rect& r3) const;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch*) override {}
    void touchEnded(engine::Touch*) override {}
    void touchCancelled(engine::Touch*) override {}

    int getLevel() const { return m_level; }
    int getStep() const { return m_step; }
    engine::Sprite* getPanel() const { return m_panel; }
    engine::Label* getText() const { return m_text; }
    engine::Sprite* getFinger() const { return m_finger; }
    engine::Sprite* getArrow() const { return m_arrow; }
    // The board rectangles of the current step, on this screen; empty when it lets nothing through.
    std::vector<engine::Rect> passRects() const;

private:
    bool setUp(int level, const GuideLesson& lesson);
    bool addExample(const std::string& left, const std::string& right);
    bool addBadge();
    const GuideStep* currentStep() const;
    // Runs a step's operations in order; stops after a dismissal.
    void run(const std::vector<GuideOp>& ops);
    void runOp(const GuideOp& op);
    engine::Point resolve(const GuidePoint& point) const;
    engine::Rect resolve(const GuideRect& rect) const;
    void setText(int step);
    void trace(const GuideOp& op);
    // Stops the finger and brings it back to where it rests, unscaled by a pulse.
    void stopFinger();
    void slidePanelIn(const engine::Point& point);
    void slideArrowIn();
    bool outsideAll(engine::Touch* touch, const std::vector<engine::Rect>& rects) const;

    static bool mDismissed;

    const GuideLesson* m_lesson = nullptr;
    int m_level = 0;
    int m_step = 1;
    bool m_done = false;  // dismissed: no more touches or steps
    // Board positions are m_o lower on a screen that is not 1136 high, the arrow m_o2.
    float m_o = 0, m_o2 = 0;
    engine::Sprite* m_panel = nullptr;
    engine::Label* m_text = nullptr;
    engine::Sprite* m_finger = nullptr;
    engine::Sprite* m_arrow = nullptr;
    // Where the finger rests, the panel last went and the arrow belongs: the slides and traces move them away
    // for a while, and the lessons' relative positions mean these.
    engine::Point m_fingerHome, m_panelHome, m_arrowHome;
};
