#pragma once
#include <string>

#include "engine/scene/Sprite.h"

// A frame of a screen-sized picture around a rectangle (world coordinates), leaving the rectangle itself open:
// four pieces of the picture above, below, left and right of it. Placed at the centre of the screen; the sprite
// itself shows the empty picture.
class ClipSprite : public engine::Sprite {
public:
    static ClipSprite* create(const std::string& image, const engine::Rect& rect);
    bool init(const std::string& image, const engine::Rect& rect);
    // Lays the four pieces around rect (nothing without a picture).
    bool init(const engine::Rect& rect);
    using engine::Sprite::init;
    // The pieces are made again around rect.
    void setRect(const engine::Rect& rect);

private:
    std::string m_picture;
};
