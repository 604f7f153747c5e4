/*
 * Surrounds a rectangle with four sprites of one picture, placed as children; moving the opening
 * means removing them and laying new ones.
 */
#include "toolkit/ClipSprite.h"

#include "toolkit/LayoutUtil.h"

using engine::Point;
using engine::Sprite;

ClipSprite* ClipSprite::create(const std::string& image, const engine::Rect& rect) {
    return engine::createAutoreleased<ClipSprite>(image, rect);
}

bool ClipSprite::init(const std::string& image, const engine::Rect& rect) {
    if (!initWithFile("empty_0.png")) return false;
    m_picture = image;
    return init(rect);
}

bool ClipSprite::init(const engine::Rect& rect) {
    if (m_picture.empty()) return true;
    float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    engine::Size screen = LayoutUtil::screenSize();
    engine::Rect band(0, 0, screen.width, h);
    // Positions are piece centres. With a 960 by 640 screen and a rectangle at (300, 200) of 100
    // by 80, the upper piece sits at (0, 280), the lower at (0, -440), the left at (-660, -80) and
    // the right at (400, -80).
    struct Piece {
        Sprite* sprite;
        Point position;
    } pieces[] = {
        {Sprite::create(m_picture), Point(0, y + h)},
        {Sprite::create(m_picture), Point(0, y - screen.height)},
        {Sprite::create(m_picture, band), Point(x - screen.width, y - screen.height * 0.5f + h * 0.5f)},
        {Sprite::create(m_picture, band), Point(x + w, y - screen.height * 0.5f + h * 0.5f)},
    };
    for (const Piece& piece : pieces) {
        if (!piece.sprite) continue;
        piece.sprite->setPosition(piece.position);
        addChild(piece.sprite);
    }
    return true;
}

void ClipSprite::setRect(const engine::Rect& rect) {
    // init(rect) only adds pieces, so the old ones must go first.
    removeAllChildrenWithCleanup(true);
    init(rect);
}
