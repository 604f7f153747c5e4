/*
 * Builds the visual effects of the game as actions over temporary nodes. Most functions add their
 * sprites or labels to the parent at once and return an action that the caller has to run; that
 * action plays the effect and ends by removing the node. A null result means there is nothing to
 * run, so callers must check for it. Three functions return nothing: two start their own action
 * and createLine adds its particles directly. The helpers at the top supply the common endings.
 */
#include "toolkit/AnimationUtil.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/scene/Label.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"
#include "toolkit/BoundAction.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/NodeSelector.h"
#include "toolkit/SimpleFollowContours.h"
#include "util/StringUtil.h"

using engine::FiniteTimeAction;
using engine::Node;
using engine::Point;
using engine::Sprite;

namespace {
// Shared by the sprites, so effects lie above ordinary children; showPartical and
// showParticalWithPos use 1002 to lie above these in turn.
constexpr int kEffectZOrder = 1000;

Point centreOf(const Node* node) {
    return LayoutUtil::pointOfNode(node, 0.5f, 0.5f);
}

// An empty sprite that an effect is played on.
Sprite* effectSprite(Node* parent, const Point& anchor, const Point& position, float rotation) {
    Sprite* sprite = Sprite::create();
    sprite->setAnchorPoint(anchor);
    sprite->setRotation(rotation);
    sprite->setPosition(position);
    parent->addChild(sprite, kEffectZOrder);
    return sprite;
}

// Gives the frames alone. The scale stored with the effect is not applied here, unlike in
// createFrameAnimation, so rays keep the size their callers choose.
FiniteTimeAction* playEffect(int effectId) {
    return ResourceMgr::createFrameAnimation(ResourceMgr::getFrameEffect(effectId));
}

// The effect played once on sprite, which then removes itself.
FiniteTimeAction* playOnceAndRemove(Sprite* sprite, FiniteTimeAction* effect) {
    // Binding the steps to sprite lets the caller run the result on another node, or inside a
    // larger sequence, while the frames still change on sprite.
    return BoundAction::create(sprite, engine::Sequence::create(effect, NodeSelector::removeSelfStep(sprite)));
}

// Pops node up to 1.2 while it fades in, holds, shrinks away while it fades out, then removes it.
FiniteTimeAction* popUpAndRemove(Node* node, float growTime, float holdTime, float shrinkTime) {
    // Expects a node already at scale 0 and opacity 0, as both callers prepare it; otherwise the
    // growing part would start from a visible node. With 0.2, 0.3 and 0.1 the whole takes 0.6
    // seconds.
    return BoundAction::create(
        node, engine::Sequence::create(
                  engine::Spawn::create(engine::ScaleTo::create(growTime, 1.2f), engine::FadeTo::create(growTime, 255)),
                  engine::DelayTime::create(holdTime),
                  engine::Spawn::create(engine::ScaleTo::create(shrinkTime, 0), engine::FadeTo::create(shrinkTime, 0)),
                  NodeSelector::removeSelfStep(node)));
}

}  // namespace

// The sprite joins the parent during this call, still empty. It goes away at the end of the
// returned action, so an action that is never run leaves it behind.
FiniteTimeAction* AnimationUtil::createFrameAnimation(Node* parent, int effectId, const Point& position, int tag) {
    if (!parent) return nullptr;
    Frames effect = ResourceMgr::getFrameEffect(effectId);
    Sprite* sprite = Sprite::create();
    sprite->setPosition(position);
    parent->addChild(sprite, kEffectZOrder, tag);
    // The very short ScaleTo is in effect an assignment written as a step, done before the first
    // frame plays.
    return playOnceAndRemove(sprite, engine::Sequence::create(engine::ScaleTo::create(0.01f, effect.scale),
                                                              ResourceMgr::createFrameAnimation(effect)));
}

void AnimationUtil::createFrameAnimationRepeat(Node* parent, int effectId, int tag, const Point& position) {
    if (!parent) return;
    Frames effect = ResourceMgr::getFrameEffect(effectId);
    Sprite* sprite = Sprite::create();
    sprite->setPosition(position);
    parent->addChild(sprite, kEffectZOrder, tag);
    // The loop runs on the parent and has no removing step, so the effect stays until it is taken
    // away from outside; tag is the handle for finding the sprite.
    parent->runAction(engine::RepeatForever::create(
        BoundAction::create(sprite, engine::Sequence::create(engine::ScaleTo::create(0.01f, effect.scale),
                                                             ResourceMgr::createFrameAnimation(effect)))));
}

FiniteTimeAction* AnimationUtil::createLineAnimation(Node* parent, int effectId, const Point& position, bool horizontal,
                                                     bool single) {
    if (!parent) return nullptr;
    float rotation;
    if (horizontal) {
        // The ray points towards the farther side of the screen. On a width of 640, a start at x =
        // 400 gives 180 and runs left, while 320 itself still gives 0 and runs right.
        rotation = position.x > LayoutUtil::widthOfScreen(0.5f) ? 180 : 0;
    } else {
        rotation = position.y < LayoutUtil::heightOfScreen(0.5f) ? 270 : 90;  // clockwise: 90 points down
    }
    // Anchored at the middle of its left edge, the sprite turns about its starting point, so
    // position stays the origin of the ray for each rotation.
    Sprite* first = effectSprite(parent, Point(0, 0.5f), position, rotation);
    if (single) return playOnceAndRemove(first, playEffect(effectId));
    // The opposite ray completes the row or column. 270 + 180 = 450 is the same direction as 90,
    // so no wrapping is needed.
    Sprite* second = effectSprite(parent, Point(0, 0.5f), position, rotation + 180);
    return engine::Spawn::create(playOnceAndRemove(first, playEffect(effectId)),
                                 playOnceAndRemove(second, playEffect(effectId)));
}

FiniteTimeAction* AnimationUtil::createClearAnimation(Node* parent, int effectId, engine::Array* targets) {
    if (!parent || !targets || targets->count() == 0) return nullptr;
    const Point origin(100, 100);
    std::vector<FiniteTimeAction*> rays;
    // At most the first five entries are looked at; one that is not a node is skipped but still
    // uses up its place.
    for (unsigned i = 0; i < targets->count() && i < 5; ++i) {
        auto* target = dynamic_cast<Node*>(targets->objectAtIndex(i));
        if (!target) continue;
        double dx = target->getPositionX() - origin.x, dy = target->getPositionY() - origin.y;
        // Example: a target at (500, 400) has dx 400 and dy 300, so the distance is 500, the ray
        // is scaled to 500 / 800 = 0.625 of its length, and the rotation is about -36.9, which
        // tilts it upwards. With dx = 0 the slope is infinite and gives about 90 degrees either
        // way; the test for both being 0 keeps out 0 / 0.
        double distance = std::sqrt(dx * dx + dy * dy);
        // The plain arc tangent of the slope: a target left of the origin gets the opposite direction.
        double rotation = dx == 0 && dy == 0 ? 0 : -std::atan(dy / dx) * 360 / 6.28;
        Sprite* ray = effectSprite(parent, Point(0, 0.5f), origin, static_cast<float>(rotation));
        rays.push_back(playOnceAndRemove(
            ray, engine::Sequence::create(engine::ScaleTo::create(0.01f, static_cast<float>(distance / 800), 1.0f),
                                          playEffect(effectId))));
    }
    // Reached when none of the examined entries was a node.
    if (rays.empty()) return nullptr;
    FiniteTimeAction* allRays = engine::Spawn::createWithVector(rays);
    Sprite* brush = Sprite::create("fengmaozi.png");
    // The brush is decoration: without its picture the rays still play.
    if (!brush) return allRays;
    brush->setOpacity(0);
    brush->setRotation(70);
    brush->setPosition(50, 50);
    parent->addChild(brush, kEffectZOrder);
    // The brush fades in before any ray starts. The rays run together as one step, so it is
    // removed when the longest of them has ended.
    return engine::Sequence::create(BoundAction::create(brush, engine::FadeTo::create(0.3f, 255)), allRays,
                                    NodeSelector::removeSelfStep(brush));
}

// Animates a copy with the same picture and hides the original, which therefore keeps its
// position. Nothing here shows the original again; that is left to the caller.
FiniteTimeAction* AnimationUtil::dropDownAnimation(Node* parent, Sprite* sprite, const Point& moveTo,
                                                   const Point& jumpTo) {
    if (!parent || !sprite) return nullptr;
    sprite->setVisible(false);
    Sprite* copy = Sprite::createWithSpriteFrame(sprite->displayFrame());
    if (!copy) return nullptr;
    copy->setPosition(sprite->getPosition());
    parent->addChild(copy);
    std::vector<FiniteTimeAction*> steps;
    // Without this test a move to the same place would still take its 0.3 seconds.
    if (copy->getPosition() != moveTo)
        steps.push_back(engine::EaseBackOut::create(engine::MoveTo::create(0.3f, moveTo)));
    // The jump is made when both coordinates are non-zero, so Point(0, 0) serves as "no jump".
    if (jumpTo.x != 0 && jumpTo.y != 0) steps.push_back(engine::JumpTo::create(0.4f, jumpTo, 100, 1));
    // Always present, so the sequence has at least one step even if neither movement is wanted.
    steps.push_back(NodeSelector::removeSelfStep(copy));
    return BoundAction::create(copy, engine::Sequence::createWithVector(steps));
}

// Loads the particle system now but adds it to the parent when the returned action runs. A file
// that cannot be loaded thus shows up here as null. The action itself is instant, so steps placed
// after it do not wait for the particles.
FiniteTimeAction* AnimationUtil::actionAddPartical(Node* parent, const std::string& file, const Point& position,
                                                   float scale, int zOrder) {
    if (!parent) return nullptr;
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    if (!system) return nullptr;
    // No removing step is built for the particles; the system is left to take itself away once it
    // has finished.
    system->setAutoRemoveOnFinish(true);
    system->setScale(scale);
    system->setPosition(position);
    NodeSelector* adder = NodeSelector::create(parent, system);
    adder->setZOrder(zOrder);
    adder->setRemaining(1);
    return engine::CallFunc::create(adder, callfunc_selector(NodeSelector::addChildWithObjectAndInt));
}

FiniteTimeAction* AnimationUtil::showStar(Node* node) {
    if (!node) return nullptr;
    return actionAddPartical(node, "star.plist", centreOf(node), 1.0f, 100);
}

void AnimationUtil::showFireflies(Node* node) {
    if (!node) return;
    // Runs the adding action itself, where showStar hands it to the caller.
    if (FiniteTimeAction* add = actionAddPartical(node, "fireflies.plist", centreOf(node), 1.0f, 100))
        node->runAction(add);
}

FiniteTimeAction* AnimationUtil::showPartical(Node* parent, const std::string& file) {
    if (!parent) return nullptr;
    return actionAddPartical(parent, file, centreOf(parent), 1.0f, 1002);
}

FiniteTimeAction* AnimationUtil::showParticalWithPos(Node* parent, Node* node, const std::string& file) {
    // The position of node is used unconverted, so it fits when node is a child of parent or
    // shares its coordinate space.
    if (!parent || !node) return nullptr;
    return actionAddPartical(parent, file, node->getPosition(), 1.0f, 1002);
}

// The prop appears tilted, swings through 90 degrees, then drops a short way while a streak
// follows a contour around the node. Prop and streak are both added hidden and shown by steps of
// the action.
FiniteTimeAction* AnimationUtil::showPropMagic(Node* node) {
    if (!node) return nullptr;
    Point centre = centreOf(node);
    Sprite* prop = Sprite::create("tv_prop_magic.png");
    if (!prop) return nullptr;
    prop->setPosition(centre);
    // With the anchor at the bottom middle the prop swings about its foot, from 45 to -45 degrees.
    prop->setAnchorPoint(Point(0.5f, 0));
    prop->setRotation(45);
    prop->setVisible(false);
    engine::MotionStreak* streak =
        engine::MotionStreak::create(0.6f, 3, prop->boundingBox().size.width, {255, 255, 255}, "streak.png");
    // Neither node has been added yet, so giving up here leaves the parent as it was.
    if (!streak) return nullptr;
    streak->setVisible(false);
    streak->setPosition(centre);
    node->addChild(streak, kEffectZOrder);
    node->addChild(prop, kEffectZOrder);

    Point end = LayoutUtil::pointOfNode(node, 0.5f, 0.45f);
    // Start and end share the horizontal fraction 0.5, so both control points fall on the start
    // and the drop is straight down. It starts slowly: halfway through the time, one eighth of the
    // way is covered.
    engine::BezierConfig path{Point(end.x, centre.y), Point(end.x, centre.y), end};
    // Pairs the streak with its follow action so that a callback can start it. As a step of the
    // sequence the action would hold back the flight until it was over; started this way, it runs
    // alongside.
    NodeSelector* trail = NodeSelector::create(streak, SimpleFollowContours::create(node, prop, 0.05f, 100, 0.4f));
    trail->setRemaining(1);
    // The streak goes only after the flight, so that the trail it starts is drawn behind the flying prop.
    return BoundAction::create(
        prop,
        engine::Sequence::create(engine::Show::create(), engine::RotateBy::create(0.5f, -90),
                                 BoundAction::create(streak, engine::Show::create()),
                                 engine::CallFunc::create(trail, callfunc_selector(NodeSelector::runActionWithObject)),
                                 engine::BezierTo::create(0.15f, path), NodeSelector::removeSelfStep(streak),
                                 NodeSelector::removeSelfStep(prop)));
}

FiniteTimeAction* AnimationUtil::showLabelMagic(Node* node, int amount, int kind) {
    if (!node) return nullptr;
    // Kind 1 picks the time text and any other value the step text; amount fills the placeholder
    // of the catalogue entry.
    std::string text =
        StringUtil::formatInteger(ResourceMgr::getText(kind == 1 ? "lbl_add_time" : "lbl_add_step"), amount);
    engine::Label* label = engine::Label::create(text, ResourceMgr::getDefaultTextFont(), 30);
    if (!label) return nullptr;
    label->setPosition(centreOf(node));
    label->setColor({255, 127, 0});
    // The starting state popUpAndRemove relies on, as in showToastAnim.
    label->setScale(0);
    label->setOpacity(0);
    node->addChild(label, kEffectZOrder);
    return popUpAndRemove(label, 0.2f, 0.3f, 0.1f);
}

FiniteTimeAction* AnimationUtil::showToastAnim(Node* node, const std::string& image) {
    if (!node) return nullptr;
    Sprite* toast = Sprite::create(image);
    if (!toast) return nullptr;
    toast->setPosition(centreOf(node));
    toast->setColor({255, 127, 0});
    toast->setScale(0);
    toast->setOpacity(0);
    node->addChild(toast, kEffectZOrder);
    // 0.3 + 1.0 + 0.2 makes 1.5 seconds on screen, with a far longer hold than the label of
    // showLabelMagic has.
    return popUpAndRemove(toast, 0.3f, 1.0f, 0.2f);
}

// Draws a particle line between two points, first removing what carries the same tag, so repeated
// calls with one tag replace the line instead of adding to it.
void AnimationUtil::createLine(Node* parent, int tag, const Point& from, const Point& to, int colour) {
    if (!parent) return;
    // Untagged children carry the invalid tag; a line never claims them.
    if (tag != engine::kNodeTagInvalid) {
        while (Node* old = parent->getChildByTag(tag)) parent->removeChild(old, true);
    }
    const char* file;
    Point scale;
    if (colour == 0) {
        file = "green_line.plist";
        scale = Point(0.3f, 0.4f);
    } else if (colour == 1) {
        file = "red_line.plist";
        scale = Point(0.6f, 0.8f);
    } else {
        // The old line has already been removed at this point, so a colour other than 0 or 1
        // clears the line without drawing a new one.
        return;
    }
    engine::ParticleSystem* line = engine::ParticleSystem::create(file);
    if (!line) return;
    line->setAutoRemoveOnFinish(true);
    line->setScaleX(scale.x);
    line->setScaleY(scale.y);
    // The line is treated as either horizontal or vertical: equal heights turn it by 90 degrees
    // and all else leaves it upright. from matters for this comparison alone; the line is placed
    // at to, and its scale depends on the colour, not on the distance.
    if (from.y == to.y) line->setRotation(90);
    line->setAnchorPoint(Point(0.5f, 0));
    line->setPosition(to);
    line->setTag(tag);
    parent->addChild(line);
}
