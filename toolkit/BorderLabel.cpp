/*
 * Gives a label its outline by drawing the text once into an offscreen picture and handing that
 * picture to ResourceMgr::addBorder. Both init and setString let Label set the text first and
 * rebuild the border afterwards, because the picture takes its size from the label's content size.
 * For that one draw the label itself serves as the source, with its colour, opacity and world
 * transform changed and then put back.
 */
#include "toolkit/BorderLabel.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"

BorderLabel* BorderLabel::create(const std::string& text, const std::string& font, float size,
                                 const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                                 engine::TextVAlignment vAlignment, float borderWidth,
                                 const engine::Color3B& borderColour) {
    return engine::createAutoreleased<BorderLabel>(text, font, size, dimensions, hAlignment, vAlignment, borderWidth,
                                                   borderColour);
}

bool BorderLabel::init(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
                       engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment, float borderWidth,
                       const engine::Color3B& borderColour) {
    // Stored before Label::init, so that any border built from here on already has the right width
    // and colour.
    m_borderWidth = borderWidth;
    m_borderColour = borderColour;
    if (!Label::init(text, font, size, dimensions, hAlignment, vAlignment)) return false;
    rebuildBorder();
    return true;
}

void BorderLabel::setString(const std::string& text) {
    Label::setString(text);
    rebuildBorder();
}

void BorderLabel::rebuildBorder() {
    // The old outline goes first and unconditionally, so a text that yields no picture leaves no
    // stale border behind.
    removeAllChildrenWithCleanup(true);
    if (engine::Sprite* picture = textPicture()) ResourceMgr::addBorder(this, picture, m_borderWidth, m_borderColour);
}

engine::Sprite* BorderLabel::textPicture() {
    engine::Size size = getContentSize();
    // Rounded up so that a fractional edge is not cut off: 120.3 by 24 becomes 121 by 24.
    int width = static_cast<int>(std::ceil(size.width)), height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0 || !engine::Director::shared()->getRenderer()) return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) return nullptr;

    // Drawn in the label's own space, white and opaque, so that the outline takes the border colour alone.
    engine::Color3B savedColour = getColor();
    uint8_t savedOpacity = getOpacity();
    engine::AffineTransform savedTransform = m_worldTransform;
    setColor({255, 255, 255});
    setOpacity(255);
    m_worldTransform = engine::AffineTransform::identity();
    if (target->beginWithClear(0, 0, 0, 0)) {
        draw(engine::Director::shared()->getRenderer());
        target->end();
    }
    // Put back whether or not the drawing could begin.
    m_worldTransform = savedTransform;
    setOpacity(savedOpacity);
    setColor(savedColour);

    engine::Sprite* picture = engine::Sprite::createWithTexture(target->getTexture());
    if (!picture) return nullptr;
    picture->setFlipY(true);  // a render target's first row is its bottom
    picture->setAnchorPoint(getAnchorPoint());
    return picture;
}
