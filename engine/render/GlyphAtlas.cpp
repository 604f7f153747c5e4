/*
 * Packs small coverage pictures into large shared textures. add() pads the size and asks place()
 * for a spot on the newest page, opens another page if there is none, and uploads the picture
 * there. Space is not given back singly; clear() drops all pages at once.
 */
#include "engine/render/GlyphAtlas.h"

namespace engine {

namespace {
constexpr int kPadding = 1;
}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::clear() {
    m_pages.clear();
}

// A shelf takes pictures up to a third taller than its first one was, so lines of one size share shelves.
bool GlyphAtlas::place(Page& page, int width, int height, int& x, int& y) {
    for (Shelf& shelf : page.shelves) {
        // A shelf's height is fixed by its first picture: one of height 24 accepts padded heights
        // from 18 to 24, which limits the rows wasted.
        if (height <= shelf.height && height * 4 >= shelf.height * 3 && shelf.used + width <= kPageSize) {
            x = shelf.used;
            y = shelf.y;
            shelf.used += width;
            return true;
        }
    }
    if (page.bottom + height > kPageSize || width > kPageSize) return false;
    page.shelves.push_back(Shelf{page.bottom, height, width});
    x = 0;
    y = page.bottom;
    page.bottom += height;
    return true;
}

GlyphAtlas::Region GlyphAtlas::add(int width, int height, const uint8_t* coverage) {
    Region region;
    if (width <= 0 || height <= 0 || !coverage) return region;
    int paddedWidth = width + kPadding, paddedHeight = height + kPadding;
    int x = 0, y = 0;
    // Only the last page is tried, so gaps left on earlier pages stay unused.
    Page* page = m_pages.empty() ? nullptr : &m_pages.back();
    if (!page || !place(*page, paddedWidth, paddedHeight, x, y)) {
        Page fresh;
        fresh.texture = Texture2D::createCoverage(kPageSize, kPageSize);
        m_pages.push_back(std::move(fresh));
        page = &m_pages.back();
        // Padding counts here, so the largest picture that fits is 1023 by 1023.
        if (!place(*page, paddedWidth, paddedHeight, x, y)) return region;  // larger than a page
    }
    page->texture->updateRegion(x, y, width, height, coverage);
    region.page = page->texture.get();
    region.x = x;
    region.y = y;
    region.width = width;
    region.height = height;
    return region;
}

}  // namespace engine
