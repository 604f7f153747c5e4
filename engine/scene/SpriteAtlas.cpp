/*
 * Packs pictures into one page texture and points sprites at their copies there. Adopting a sprite
 * first checks that it qualifies, then finds its picture among those already placed or reserves
 * room and uploads a bordered copy, and last switches the sprite's texture and rectangle. The
 * shelf position moves on with each reservation and does not go back, so room once handed out is
 * not reused.
 */
#include "engine/scene/SpriteAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Sprite.h"

namespace engine {

SpriteAtlas* SpriteAtlas::create(int width, int height) {
    return createAutoreleased<SpriteAtlas>(width, height);
}

bool SpriteAtlas::init(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // transparent is the same premultiplied or not: the page is made from its bytes, not from a copy of them
    m_page = Texture2D::createWithPremultiplied(std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0),
                                                width, height);
    return m_page.get() != nullptr;
}

// Fills a shelf from left to right; the shelf is as tall as its tallest room, and the next one
// starts at that height. On a page 64 wide, two rooms of 32 × 32 land at x 0 and 32, and a third
// wraps to x 0, y 32. x and y are written only on success.
bool SpriteAtlas::reserve(int width, int height, int& x, int& y) {
    const int pageWidth = m_page->getPixelsWide(), pageHeight = m_page->getPixelsHigh();
    if (width > pageWidth) return false;
    if (m_shelfX + width > pageWidth) {  // next shelf
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height > pageHeight) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

bool SpriteAtlas::adopt(Sprite* sprite) {
    if (!sprite || !m_page) return false;
    Texture2D* picture = sprite->getTexture();
    if (!picture || picture == m_page.get() || picture->isRenderTarget() ||
        picture->getFormat() != Texture2D::Format::RGBA || !picture->isLinearFiltered())
        return false;
    const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
    if (!(sprite->getTextureRect() == Rect(0, 0, static_cast<float>(w), static_cast<float>(h)))) return false;

    Rect place;
    // Looked up before the pixels are asked for, since a known picture needs neither pixels nor
    // new room.
    if (auto known = m_places.find(picture); known != m_places.end()) {
        place = known->second.rect;
    } else {
        int x = 0, y = 0;
        // Pixels come before room, so a picture that cannot supply them uses up no shelf space.
        if (!picture->ensurePixels() || !reserve(w + 2, h + 2, x, y)) return false;
        // the picture with its edge repeated one texel all round, premultiplied as it is
        const std::vector<uint8_t>& pixels = picture->getPixels();
        std::vector<uint8_t> bordered(static_cast<size_t>(w + 2) * (h + 2) * 4);
        for (int row = 0; row < h + 2; ++row) {
            // Clamping makes the border: with h = 4, rows 0 to 5 read source rows 0, 0, 1, 2, 3,
            // 3.
            const int from = std::clamp(row - 1, 0, h - 1);
            for (int column = 0; column < w + 2; ++column) {
                const int source = std::clamp(column - 1, 0, w - 1);
                std::copy_n(&pixels[(static_cast<size_t>(from) * w + source) * 4], 4,
                            &bordered[(static_cast<size_t>(row) * (w + 2) + column) * 4]);
            }
        }
        if (!m_page->updateRegionPremultiplied(x, y, w + 2, h + 2, bordered.data())) return false;
        picture->pixelsUploaded();  // its own copy is not drawn any more
        // Steps inside the border: room at (0, 0) for a 30 × 20 picture gives the rectangle (1, 1,
        // 30, 20).
        place =
            Rect(static_cast<float>(x + 1), static_cast<float>(y + 1), static_cast<float>(w), static_cast<float>(h));
        m_places[picture] = Place{picture, place};
    }
    // The rectangle goes second because setTexture keeps the old one, which was measured on the
    // picture and not on the page.
    sprite->setTexture(m_page.get());
    sprite->setTextureRect(place);
    return true;
}

}  // namespace engine
