#pragma once
#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// Positions and sizes as fractions of the screen (the director's design-resolution size, origin bottom-left) or of
// a node's bounding box (parent space, scale and rotation included), and placing one node beside another. Nothing
// is cached: every call asks the director or the node again, so a layout written once follows the window.
class LayoutUtil {
public:
    static engine::Point screenPoint();
    static engine::Size screenSize();
    static engine::Rect screenRect();
    static float widthOfScreen(float fx);
    static float heightOfScreen(float fy);
    static engine::Point pointOfScreen(float fx, float fy);
    static engine::Size sizeOfScreen(float fx, float fy);
    static engine::Rect rectOfScreen(float fx, float fy);

    // An offset from the node's lower-left corner. It is a fraction of the scaled box, so a child placed into a
    // node scaled by s needs its fractions divided by s.
    static engine::Point pointOfNode(const engine::Node* node, float fx, float fy);
    static float widthOfNode(const engine::Node* node, float fx);
    static float heightOfNode(const engine::Node* node, float fy);

    // Edges in the parent's space.
    static float leftOfNode(const engine::Node* node);
    static float rightOfNode(const engine::Node* node);
    static float topOfNode(const engine::Node* node);
    static float bottomOfNode(const engine::Node* node);
    // The same edges in world space.
    static float screenLeftOfNode(const engine::Node* node);
    static float screenRightOfNode(const engine::Node* node);
    static float screenTopOfNode(const engine::Node* node);
    static float screenBottomOfNode(const engine::Node* node);

    // Place node beside ref (same parent) so that node's near edge, not its anchor, keeps the offset.
    static void layoutBottomOf(engine::Node* node, const engine::Node* ref, const engine::Point& offset);
    static void layoutTopOf(engine::Node* node, const engine::Node* ref, const engine::Point& offset);
    static void layoutRightOf(engine::Node* node, const engine::Node* ref, const engine::Point& offset);
    static void layoutLeftOf(engine::Node* node, const engine::Node* ref, const engine::Point& offset);

    // The non-const forms change their argument and return it; the const forms return a new value.
    static engine::Point& offset(engine::Point& point, float dx, float dy);
    static engine::Point offset(const engine::Point& point, float dx, float dy);
    static engine::Rect& offset(engine::Rect& rect, float dx, float dy);
    static engine::Rect offset(const engine::Rect& rect, float dx, float dy);
    // Grow on both sides; a rectangle's origin stays where it was, so it does not stay centred.
    static engine::Size& inflate(engine::Size& size, float dx, float dy);
    static engine::Rect& inflate(engine::Rect& rect, float dx, float dy);
    static engine::Size& inflate(engine::Size& size, const engine::Size& d);
    static engine::Rect& inflate(engine::Rect& rect, const engine::Size& d);
    static engine::Size& deflate(engine::Size& size, float dx, float dy);
    static engine::Rect& deflate(engine::Rect& rect, float dx, float dy);
    static engine::Size& deflate(engine::Size& size, const engine::Size& d);
    static engine::Rect& deflate(engine::Rect& rect, const engine::Size& d);
    static engine::Size scale(const engine::Size& size, float f);
    static engine::Size scale(const engine::Size& size, float fx, float fy);
    static engine::Point toPoint(const engine::Size& size);
};

engine::Point scale(const engine::Point& point, float f);
engine::Point scale(const engine::Point& point, float fx, float fy);
