#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Array;
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace engine

// The game's recurring effects. The effect nodes are added to the parent given at once; most functions return
// the action that plays them without running it, bound to the effect's own nodes, so the caller may run it on
// any node (alone or inside a sequence of its own). A function that returns nothing plays at once. The effect
// nodes remove themselves when they are done; particle systems remove themselves when they finish.
class AnimationUtil {
public:
    // An effect sprite at position (z-order 1000, tag), played once at the effect's scale, then removed.
    static engine::FiniteTimeAction* createFrameAnimation(engine::Node* parent, int effectId,
                                                          const engine::Point& position, int tag);
    // The same sprite; parent plays the effect on it for ever and the sprite stays.
    static void createFrameAnimationRepeat(engine::Node* parent, int effectId, int tag, const engine::Point& position);
    // A line blast from position toward the screen edge (single) or toward both edges.
    static engine::FiniteTimeAction* createLineAnimation(engine::Node* parent, int effectId,
                                                         const engine::Point& position, bool horizontal, bool single);
    // Rays from (100, 100) of parent to the first five of targets. Null, adding nothing, when targets is empty.
    static engine::FiniteTimeAction* createClearAnimation(engine::Node* parent, int effectId, engine::Array* targets);
    // Hides sprite and lets a copy of it drop to moveTo (and jump to jumpTo when both its coordinates are
    // non-zero), then removes the copy. The sprite stays hidden for the caller.
    static engine::FiniteTimeAction* dropDownAnimation(engine::Node* parent, engine::Sprite* sprite,
                                                       const engine::Point& moveTo, const engine::Point& jumpTo);
    static engine::FiniteTimeAction* showStar(engine::Node* node);
    static void showFireflies(engine::Node* node);
    static engine::FiniteTimeAction* showPartical(engine::Node* parent, const std::string& file);
    static engine::FiniteTimeAction* showParticalWithPos(engine::Node* parent, engine::Node* node,
                                                         const std::string& file);
    // A prop that turns and then flies into node with a fading trail.
    static engine::FiniteTimeAction* showPropMagic(engine::Node* node);
    // "+n steps" (kind other than 1) or "+n seconds" (kind 1) popping up at node's centre.
    static engine::FiniteTimeAction* showLabelMagic(engine::Node* node, int amount, int kind);
    static engine::FiniteTimeAction* showToastAnim(engine::Node* node, const std::string& image);
    // A hint line at to, green (colour 0) or red (1), replacing parent's children of the same tag; other
    // colours only remove.
    static void createLine(engine::Node* parent, int tag, const engine::Point& from, const engine::Point& to,
                           int colour);

    // The step that adds a particle system of file (removing itself when it finishes, at scale and position)
    // to parent at zOrder when it runs; the system is made at once. Null when the description does not load.
    static engine::FiniteTimeAction* actionAddPartical(engine::Node* parent, const std::string& file,
                                                       const engine::Point& position, float scale, int zOrder);
};
