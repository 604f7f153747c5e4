#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The textures every glyph of every font and size is drawn into: coverage pages of kPageSize² texels (one byte
// each; the label's colour is applied when drawing) filled shelf by shelf. Text drawn from one page batches into
// one draw call whatever its font; a full page starts the next. A page keeps its one copy in memory, from which
// updates go up by rows and a lost context is restored by one upload.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    struct Region {
        Texture2D* page = nullptr;  // null: the picture was empty or does not fit a page
        int x = 0, y = 0, width = 0, height = 0;
    };

    static GlyphAtlas& shared();
    // Copies a coverage picture (one byte a texel, top row first) into a page; a texel of padding keeps
    // neighbours from bleeding in under linear filtering.
    Region add(int width, int height, const uint8_t* coverage);
    // Forgets every page (what was drawn from them keeps its own reference).
    void clear();
    size_t pageCount() const { return m_pages.size(); }
    Texture2D* page(size_t index) const { return index < m_pages.size() ? m_pages[index].texture.get() : nullptr; }

private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Page {
        Ref<Texture2D> texture;
        std::vector<Shelf> shelves;
        int bottom = 0;  // first row below the last shelf
    };
    bool place(Page& page, int width, int height, int& x, int& y);

    std::vector<Page> m_pages;
};

}  // namespace engine
