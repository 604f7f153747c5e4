#include "engine/render/FontChain.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextRenderer.h"

namespace engine {

struct FontChain::Font {
    TTF_Font* ttf = nullptr;
    int ascent = 0;
    // Chains keep pointers to these elements, which works because an unordered_map does not move
    // its elements when it grows.
    std::unordered_map<uint32_t, Glyph> glyphs;
    ~Font() {
        if (ttf) TTF_CloseFont(ttf);
    }
};

namespace {

// SDL_ttf reads from the file's bytes for as long as the font is open: a packaged or system font is mapped (a CJK
// font is megabytes, of which a game touches a few pages), one in the data directory is read whole, since a
// resource update may rewrite it in place under a mapping.
struct FontFile {
    std::string bytes;
    const void* mapped = nullptr;
    size_t mappedSize = 0;
    // Set on the first attempt even if the read fails, so a missing file is not read again for
    // each size.
    bool loaded = false;
    // Declared after bytes and therefore destroyed before it, so the fonts close while their bytes
    // still exist.
    std::map<int, std::unique_ptr<FontChain::Font>> sizes;

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
        sizes.clear();  // the fonts close before their bytes go
        if (mapped) munmap(const_cast<void*>(mapped), mappedSize);
    }
    const void* data() const { return mapped ? mapped : bytes.data(); }
    size_t size() const { return mapped ? mappedSize : bytes.size(); }

    void load(const std::string& name) {
        loaded = true;
        const FileUtils& files = FileUtils::shared();
        const std::string path = files.pathForRead(name);
        const std::string& writable = files.getWritablePath();
        if (!path.empty() && path[0] == '/' && (writable.empty() || path.rfind(writable, 0) != 0)) {
            uint64_t length = 0;
            int fd = FileUtils::openRegularFile(path, &length);
            if (fd >= 0) {
                if (length > 0 && length <= FileUtils::kMaxFileSize) {
                    void* at = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
                    if (at != MAP_FAILED) {
                        mapped = at;
                        mappedSize = static_cast<size_t>(length);
                    }
                }
                ::close(fd);
                if (mapped) return;
            }
        }
        if (std::optional<std::string> read = files.getFileData(name, "rb")) bytes = std::move(*read);
    }
};

struct Registry {
    std::map<std::string, FontFile> files;  // by source
    std::map<std::pair<std::string, int>, std::unique_ptr<FontChain>> chains;
    void clear() {
        // Chains point into the fonts owned by files, so they go first.
        chains.clear();
        files.clear();
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

FontChain::Font* openFont(const std::string& source, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    FontFile& file = registry().files[source];
    if (!file.loaded) file.load(source.rfind("assets:", 0) == 0 ? source.substr(7) : source);
    auto it = file.sizes.find(size);
    if (it != file.sizes.end()) return it->second.get();
    std::unique_ptr<FontChain::Font>& font = file.sizes[size];
    if (file.size() == 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    TTF_Font* ttf = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!ttf) {
        log("cannot open font %s: %s", source.c_str(), TTF_GetError());
        return nullptr;
    }
    font = std::make_unique<FontChain::Font>();
    font->ttf = ttf;
    font->ascent = TTF_FontAscent(ttf);
    return font.get();
}

// Places the coverage (alpha) of a straight RGBA picture in the atlas, cropped to its inked texels; left and top
// say where the picture's top-left corner is from the pen on the baseline.
void store(Glyph& glyph, const uint8_t* rgba, int width, int height, int pitch, float left, float top) {
    // The box starts inside out; x1 stays -1 if no texel has any alpha.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return;  // nothing inked
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> cropped(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y0 + y) * pitch + x0 * 4;
        uint8_t* dst = &cropped[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) dst[x] = src[x * 4 + 3];
    }
    GlyphAtlas::Region region = GlyphAtlas::shared().add(w, h, cropped.data());
    // Without a page the glyph keeps its advance but draws nothing.
    if (!region.page) return;
    float size = GlyphAtlas::kPageSize;
    glyph.page = region.page;
    // size is a float, so these divisions are not truncated: a region at x = 256 on a 1024 page
    // gives u0 = 0.25.
    glyph.u0 = region.x / size, glyph.v0 = region.y / size;
    glyph.u1 = (region.x + w) / size, glyph.v1 = (region.y + h) / size;
    glyph.left = left + static_cast<float>(x0);
    // Rows count downwards while top counts upwards, so cropped rows are subtracted: with an
    // ascent of 20 and the first ink in row 5, top is 15.
    glyph.top = top - static_cast<float>(y0);
    glyph.width = static_cast<float>(w);
    glyph.height = static_cast<float>(h);
}

// SDL_ttf draws one glyph in a cell as tall as the font, the baseline at the font's ascent and the pen moved right
// by whatever the glyph reaches left of it.
Glyph rasterize(FontChain::Font& font, uint32_t codepoint) {
    Glyph glyph;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // If the metrics cannot be had, advance stays 0.
    if (TTF_GlyphMetrics32(font.ttf, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0)
        glyph.advance = static_cast<float>(advance);
    SDL_Surface* cell = TTF_RenderGlyph32_Blended(font.ttf, codepoint, SDL_Color{255, 255, 255, 255});
    if (!cell) return glyph;  // a space, say: nothing to draw
    // On little-endian machines this format lies in memory as R, G, B, A, which puts alpha in the
    // fourth byte, where store() reads it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(cell);
    if (!rgba) return glyph;
    SDL_LockSurface(rgba);
    // Undoes the pen shift: minx = -2 places the cell 2 pixels left of the pen, while minx = 3
    // gives 0 because the cell already contains that gap.
    store(glyph, static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch,
          -static_cast<float>(std::max(0, -minx)), static_cast<float>(font.ascent));
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return glyph;
}

}  // namespace

// fonts must not be empty, since the first one supplies the line metrics. They are read from
// m_fonts because the parameter has been moved from.
FontChain::FontChain(std::vector<Font*> fonts, int pixelSize) : m_fonts(std::move(fonts)), m_pixelSize(pixelSize) {
    m_lineSkip = TTF_FontLineSkip(m_fonts.front()->ttf);
    m_ascent = m_fonts.front()->ascent;
}

FontChain* FontChain::get(const std::string& fontName, int pixelSize) {
    Registry& reg = registry();
    auto key = std::make_pair(fontName, pixelSize);
    auto it = reg.chains.find(key);
    if (it != reg.chains.end()) return it->second.get();
    std::vector<Font*> fonts;
    for (const std::string& source : TextRenderer::fallbackSources(fontName))
        if (Font* font = openFont(source, pixelSize);
            font && std::find(fonts.begin(), fonts.end(), font) == fonts.end())
            fonts.push_back(font);
    // The entry is made even when no font opened; the null in it answers later calls without
    // trying the sources again.
    std::unique_ptr<FontChain>& chain = reg.chains[key];
    if (!fonts.empty()) chain = std::make_unique<FontChain>(std::move(fonts), pixelSize);
    return chain.get();
}

void FontChain::purgeAll() {
    registry().clear();
    GlyphAtlas::shared().clear();
}

// The result, the box for a missing character included, is remembered per chain, so the fonts are
// searched once per character.
const Glyph& FontChain::glyph(uint32_t codepoint) {
    auto it = m_glyphs.find(codepoint);
    if (it != m_glyphs.end()) return *it->second;
    const Glyph* found = nullptr;
    if (codepoint < 0x20) {
        static const Glyph none;
        found = &none;  // control characters take no room
    }
    for (size_t i = 0; !found && i < m_fonts.size(); ++i) {
        Font& font = *m_fonts[i];
        // Another chain sharing this font may have drawn the glyph already; then its picture is
        // reused and takes no more atlas space.
        auto cached = font.glyphs.find(codepoint);
        if (cached != font.glyphs.end()) {
            found = &cached->second;
        } else if (TTF_GlyphIsProvided32(font.ttf, codepoint)) {
            found = &font.glyphs.emplace(codepoint, rasterize(font, codepoint)).first->second;
        }
    }
    if (!found) found = &missingGlyph();
    m_glyphs.emplace(codepoint, found);
    return *found;
}

// An outlined box as tall as a capital letter.
const Glyph& FontChain::missingGlyph() {
    if (m_missing) return *m_missing;
    // At pixel size 20 the box is 11 wide and 14 high with a stroke of 1 and a margin of 2, so its
    // advance is 15. The lower limit of 3 keeps a hole inside a one-pixel outline at tiny sizes.
    int w = std::max(3, static_cast<int>(std::lround(m_pixelSize * 0.55))),
        h = std::max(3, static_cast<int>(std::lround(m_pixelSize * 0.7)));
    int stroke = std::max(1, m_pixelSize / 14);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x < stroke || y < stroke || x >= w - stroke || y >= h - stroke;
            rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = edge ? 255 : 0;
        }
    // The box belongs to the chain's first font, so every chain at that size shares one.
    Font& font = *m_fonts.front();
    // This key lies above the last Unicode code point, 0x10FFFF, so it does not collide with a
    // real character.
    auto it = font.glyphs.find(0xFFFFFFFFu);
    if (it == font.glyphs.end()) {
        Glyph box;
        float margin = std::max(1.0f, std::round(m_pixelSize * 0.1f));
        // Passing h as top puts the bottom edge of the box on the baseline.
        store(box, rgba.data(), w, h, w * 4, margin, static_cast<float>(h));
        box.advance = static_cast<float>(w) + 2 * margin;
        it = font.glyphs.emplace(0xFFFFFFFFu, box).first;
    }
    m_missing = &it->second;
    return *m_missing;
}

}  // namespace engine
