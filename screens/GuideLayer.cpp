/*
 * Plays a level's lesson as a small script over the game: each step holds lists of operations that
 * move, show or hide a finger, an arrow and a text panel. create looks up the lesson and setUp
 * builds the pieces; after that next() or a tap runs a list, and a GoTo in it chooses the step
 * that answers from then on. The home points are where the pieces rest; animations start from them
 * or return to them, so they must be updated before an animation starts. touchBegan decides from
 * the current step what reaches the game below.
 */
#include "screens/GuideLayer.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "screens/GuideLesson.h"
#include "toolkit/LayoutUtil.h"

using engine::Point;
using engine::Rect;

// Shared by the class, so it can still be read when the overlay is gone. It stays true from a
// dismissal until create next succeeds.
bool GuideLayer::mDismissed = false;

namespace {
constexpr float kTallScreen = 1136;
constexpr float kFingerScale = 1.2f;
constexpr float kSlideSeconds = 0.4f;
constexpr float kPanelSlide = 500, kArrowSlide = 600;
const engine::Color3B kTextColour(180, 71, 113);

engine::Label* guideLabel(const std::string& text) {
    engine::Label* label = engine::Label::create(text, ResourceMgr::getDefaultTextFont(), 30, engine::Size(400, 0),
                                                 engine::TextHAlignment::Center);
    if (label) label->setColor(kTextColour);
    return label;
}
}  // namespace

GuideLayer* GuideLayer::create(int level, engine::Node* parent) {
    const GuideLesson* lesson = findGuideLesson(level);
    if (!lesson || !parent) return nullptr;
    auto* layer = engine::createAutoreleased<GuideLayer>();
    // The layer joins the parent only after setUp has succeeded, so a missing picture leaves no
    // half-built overlay on the stage and mDismissed as it was.
    if (!layer || !layer->setUp(level, *lesson)) return nullptr;
    mDismissed = false;
    parent->addChild(layer, kGuideZOrder);
    return layer;
}

bool GuideLayer::init() {
    if (!Layer::init()) return false;
    // Lesson places are written for a height of exactly 1136. At any other height resolve() lowers
    // Board places by 84 and Arrow places by 170: a Board y of 500 becomes 416.
    const bool tall = engine::Director::shared()->getWinSize().height == kTallScreen;
    m_o = tall ? 0 : 84;
    m_o2 = tall ? 0 : 170;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kGuideTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool GuideLayer::setUp(int level, const GuideLesson& lesson) {
    m_level = level;
    m_lesson = &lesson;
    m_arrow = engine::Sprite::create("guide_arrow.png");
    m_panel = engine::Sprite::create("tv_mirel_bg.png");
    m_text = guideLabel("");
    m_finger = engine::Sprite::create("guide_finger.png");
    // Checked here once; the later methods use all four pieces without a null check.
    if (!m_arrow || !m_panel || !m_text || !m_finger) return false;

    m_arrowHome = Point(500, 960 - m_o2);
    m_arrow->setRotation(-60);
    m_arrow->setPosition(m_arrowHome);
    addChild(m_arrow);
    m_panel->setVisible(false);
    addChild(m_panel);
    m_text->setPosition(LayoutUtil::pointOfNode(m_panel, 0.5f, 0.2f));
    m_panel->addChild(m_text);
    m_finger->setAnchorPoint(Point(0, 1));  // the tip of the finger
    m_finger->setScale(kFingerScale);
    addChild(m_finger);

    const GuideSetUp& first = lesson.setUp;
    // Resolved before m_panelHome is set, so a lesson's first finger place must not be one that
    // counts from the panel.
    m_fingerHome = resolve(first.finger);
    m_finger->setPosition(m_fingerHome);
    m_finger->setVisible(first.fingerShown);
    m_arrow->setVisible(first.arrowShown);
    if (first.textStep != 0) setText(first.textStep);
    m_panelHome = resolve(first.panel);
    m_panel->setPosition(m_panelHome);
    if (!first.exampleLeft.empty() && !addExample(first.exampleLeft, first.exampleRight)) return false;
    if (first.badge && !addBadge()) return false;
    // Comes after the finger's visibility is set, because only a visible finger is made to pulse.
    // It also shows the panel, hidden until now.
    doAction(m_panelHome, first.arrowShown);
    return true;
}

// The rule in pictures: what a piece was, an arrow, what it becomes.
bool GuideLayer::addExample(const std::string& left, const std::string& right) {
    engine::Node* example = engine::Node::create();
    engine::Sprite* from = engine::Sprite::create(left);
    engine::Sprite* arrow = engine::Sprite::create("guide_arrow.png");
    engine::Sprite* to = engine::Sprite::create(right);
    if (!example || !from || !arrow || !to) return false;
    from->setPosition(Point(-120, 0));
    arrow->setScale(0.6f);
    to->setPosition(Point(120, 0));
    example->addChild(from);
    example->addChild(arrow);
    example->addChild(to);
    example->setPosition(LayoutUtil::pointOfNode(m_panel, 0.5f, 0.2f));
    // The tag is how a RemoveFromPanel operation finds the example later; addBadge gives its
    // second line the same one.
    m_panel->addChild(example, 0, kExampleTag);
    return true;
}

// Level 15 starts with the badge beside the text and a second line under both.
bool GuideLayer::addBadge() {
    engine::Sprite* badge = engine::Sprite::create("badge_1.png");
    engine::Label* second = guideLabel(ResourceMgr::getText(guideTextKey(m_lesson->textLevel, 2)));
    if (!badge || !second) return false;
    m_text->setPosition(LayoutUtil::pointOfNode(m_panel, 0.4f, 0.28f));
    badge->setScale(0.75f);
    badge->setPosition(LayoutUtil::pointOfNode(m_panel, 0.76f, 0.285f));
    m_panel->addChild(badge, 0, kBadgeTag);
    second->setPosition(LayoutUtil::pointOfNode(m_panel, 0.5f, 0.14f));
    m_panel->addChild(second, 0, kExampleTag);
    return true;
}

const GuideStep* GuideLayer::currentStep() const {
    return m_lesson ? m_lesson->step(m_step) : nullptr;
}

void GuideLayer::next() {
    if (m_done) return;
    // The step changes only if onNext holds a GoTo; otherwise the next call runs the same list
    // again.
    if (const GuideStep* step = currentStep()) run(step->onNext);
}

void GuideLayer::dismiss() {
    m_done = true;
    mDismissed = true;
    removeFromParentAndCleanup(true);
}

bool GuideLayer::touchBegan(engine::Touch* touch) {
    const GuideStep* step = m_done ? nullptr : currentStep();
    // True claims the touch and false lets it through to what lies below. With no current step
    // everything is claimed; a Pass step lets through touches inside one of its rectangles, and
    // with none listed it claims all.
    if (!step) return true;
    switch (step->touches.kind) {
        case GuideTouches::Kind::Pass:
            return outsideAll(touch, passRects());
        case GuideTouches::Kind::Tap:
            run(step->touches.onTap);
            return true;
        case GuideTouches::Kind::Claim:
            break;
    }
    return true;
}

std::vector<Rect> GuideLayer::passRects() const {
    std::vector<Rect> rects;
    if (const GuideStep* step = m_done ? nullptr : currentStep())
        for (const GuideRect& rect : step->touches.pass) rects.push_back(resolve(rect));
    return rects;
}

void GuideLayer::run(const std::vector<GuideOp>& ops) {
    // A dismissal removes the overlay from its parent; keep it alive to the end of the frame.
    retain();
    // A GoTo does not end the list: the operations after it still run, and the new step's own
    // lists wait for next() or a tap. A dismissal does end it.
    for (const GuideOp& op : ops) {
        runOp(op);
        if (m_done) break;
    }
    autorelease();
}

void GuideLayer::runOp(const GuideOp& op) {
    using Kind = GuideOp::Kind;
    switch (op.kind) {
        case Kind::Hide:
            visible(false);
            break;
        case Kind::HideArrow:
            m_arrow->setVisible(false);
            break;
        case Kind::HidePanel:
            m_panel->setVisible(false);
            break;
        case Kind::ShowFinger:
            m_finger->setVisible(true);
            break;
        case Kind::ArrowTo:
            // A slide still running would pull the arrow back to its old home.
            m_arrow->stopAllActions();
            m_arrowHome = resolve(op.point);
            m_arrow->setPosition(m_arrowHome);
            m_arrow->setRotation(op.angle);
            break;
        case Kind::FingerTo:
            // The home is set first because visible() puts the finger there. It also hides the
            // panel, so a later operation has to show it again.
            m_fingerHome = resolve(op.point);
            m_finger->setPosition(m_fingerHome);
            visible(true);
            break;
        case Kind::FingerBy:
            m_finger->setVisible(false);
            stopFinger();
            // Counts from the home, not from where an animation has taken the finger. The shift is
            // left out, as the home already includes it.
            m_fingerHome = m_fingerHome + Point(op.point.x, op.point.y.value);
            m_finger->setPosition(m_fingerHome);
            m_finger->setVisible(true);
            break;
        case Kind::Text:
            setText(op.number);
            break;
        case Kind::TextAt:
            m_text->setPosition(LayoutUtil::pointOfNode(m_panel, op.point.x, op.point.y.value));
            break;
        case Kind::Show:
            // The point is resolved before slidePanelIn changes m_panelHome, so a place relative
            // to the panel counts from its previous home.
            doAction(resolve(op.point), op.withArrow);
            break;
        case Kind::Pulse:
            doAction();
            break;
        case Kind::Trace:
            trace(op);
            break;
        case Kind::RemoveFromPanel:
            m_panel->removeChildByTag(op.number, true);
            break;
        case Kind::Dismiss:
            dismiss();
            break;
        case Kind::GoTo:
            m_step = op.number;
            break;
    }
}

// The finger walks the moves and jumps back to where it rests, three times, then waits 1.5 s; over and over.
void GuideLayer::trace(const GuideOp& op) {
    std::vector<engine::FiniteTimeAction*> legs;
    for (const GuideMove& move : op.moves)
        legs.push_back(engine::MoveBy::create(move.seconds, Point(move.dx, move.dy)));
    std::vector<engine::FiniteTimeAction*> path;
    if (!legs.empty()) {
        // Without the jump home each round would start where the last one ended. Two moves of 0.5
        // s make a 1 s round, so the whole cycle takes 3 * 1 + 1.5 = 4.5 s.
        legs.push_back(engine::Place::create(m_fingerHome));
        path.push_back(engine::Repeat::create(engine::Sequence::createWithVector(legs), 3));
        path.push_back(engine::DelayTime::create(1.5f));
    }
    doAction(path, resolve(op.point));
}

Point GuideLayer::resolve(const GuidePoint& point) const {
    float y = point.y.value;
    if (point.y.shift == GuideShift::Board) y -= m_o;
    if (point.y.shift == GuideShift::Arrow) y -= m_o2;
    return point.fromPanel ? m_panelHome + Point(point.x, y) : Point(point.x, y);
}

Rect GuideLayer::resolve(const GuideRect& rect) const {
    return Rect(resolve(GuidePoint{false, rect.x, rect.y}), engine::Size(rect.width, rect.height));
}

void GuideLayer::setText(int step) {
    m_text->setString(ResourceMgr::getText(guideTextKey(m_lesson->textLevel, step)));
}

void GuideLayer::stopFinger() {
    // Stopping an action leaves the finger half-way, so its scale and place are put back too.
    m_finger->stopAllActions();
    m_finger->setScale(kFingerScale);
    m_finger->setPosition(m_fingerHome);
}

void GuideLayer::visible(bool flag) {
    stopFinger();
    m_finger->setVisible(flag);
    // The flag is for the finger alone: the panel is hidden either way, and the arrow is left as
    // it is.
    m_panel->setVisible(false);
}

void GuideLayer::doAction() {
    if (m_finger->isVisible()) {
        stopFinger();
        // A squeeze takes 0.6 s; three and the 3 s pause make a cycle of 4.8 s.
        auto* squeeze =
            engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.8f), engine::ScaleTo::create(0.3f, kFingerScale));
        m_finger->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Repeat::create(squeeze, 3), engine::DelayTime::create(3))));
    }
    m_panel->setVisible(true);
}

void GuideLayer::doAction(const std::vector<engine::FiniteTimeAction*>& moves, const Point& point) {
    if (m_finger->isVisible() && !moves.empty()) {
        stopFinger();
        m_finger->runAction(engine::RepeatForever::create(engine::Sequence::createWithVector(moves)));
    }
    slidePanelIn(point);
}

void GuideLayer::doAction(const Point& point, bool withArrow) {
    doAction();
    if (withArrow) slideArrowIn();
    slidePanelIn(point);
}

// The panel comes in from the side it is nearer to. It settles at the point moved just as far as it takes for the
// whole panel to be on the screen: the lessons' places are for the tall screen and some would run off a shorter
// one, or past an edge. The next relative place still counts from the point itself, as the lessons are written.
void GuideLayer::slidePanelIn(const Point& point) {
    const engine::Size screen = engine::Director::shared()->getWinSize();
    m_panelHome = point;
    const engine::Size panel = m_panel->boundingBox().size;
    // A panel 500 wide on a screen 640 wide may have its centre from 250 to 390, so a place at 100
    // becomes 250. One that does not fit is centred, which also keeps std::clamp from getting a
    // lower bound above the upper one.
    const auto within = [](float at, float extent, float room) {
        return extent >= room ? room / 2 : std::clamp(at, extent / 2, room - extent / 2);
    };
    const Point target(within(point.x, panel.width, screen.width), within(point.y, panel.height, screen.height));
    m_panel->stopAllActions();
    m_panel->setPosition(target + Point(target.x > screen.width / 2 ? kPanelSlide : -kPanelSlide, 0));
    m_panel->setVisible(true);
    m_panel->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, target)));
}

void GuideLayer::slideArrowIn() {
    m_arrow->stopAllActions();
    // Unlike the panel, the arrow crosses from the far side: a home at x 500 starts from -100, one
    // at 200 from 800.
    m_arrow->setPosition(m_arrowHome + Point(m_arrowHome.x > 320 ? -kArrowSlide : kArrowSlide, 0));
    m_arrow->setVisible(true);
    m_arrow->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, m_arrowHome)));
}

bool GuideLayer::outsideAll(engine::Touch* touch, const std::vector<Rect>& rects) const {
    for (const Rect& rect : rects)
        if (rect.containsPoint(touch->getLocation())) return false;
    return true;
}

bool GuideLayer::containsPoint(engine::Touch* touch, const Rect& r1) const {
    // True when the touch is outside r1, the same sense as outsideAll; the overloads below need it
    // outside every rectangle given.
    return outsideAll(touch, {r1});
}

bool GuideLayer::containsPoint(engine::Touch* touch, const Rect& r1, const Rect& r2) const {
    return outsideAll(touch, {r1, r2});
}

bool GuideLayer::containsPoint(engine::Touch* touch, const Rect& r1, const Rect& r2, const Rect& r3) const {
    return outsideAll(touch, {r1, r2, r3});
}
