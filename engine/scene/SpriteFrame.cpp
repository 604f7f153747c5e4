/*
 * Makes frames that pair a texture reference with a rectangle; create gets its texture from the
 * cache, then continues through createWithTexture.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<SpriteFrame>(texture, rect);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::shared()->addImage(filename);
    if (!texture) return nullptr;
    // One side of zero or less is enough to select the whole picture, so 0x32 does too.
    Rect r = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Point(), texture->getContentSize());
    return createWithTexture(texture, r);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    m_texture = texture;
    m_rect = rect;
    return true;
}

}  // namespace engine
