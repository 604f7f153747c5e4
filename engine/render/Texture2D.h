#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// An image the renderer can draw: RGBA pixels with premultiplied alpha, plus the backend's handle for its GPU copy.
// One texel is one design unit. A picture decoded from a file keeps no copy of its pixels once the GPU has them:
// when they are needed again (a lost context, a change in place) they are decoded again from the file. Any other
// texture keeps its pixels, so that the GPU copy can be made again after a context loss.
// A render target's content is drawn on the GPU and lives there; the renderer keeps a copy of it in memory while
// the context may be lost (the app is away), and makes the GPU copy again from it. A coverage texture holds one
// byte a texel, its alpha: it draws as the vertex colour times that coverage (glyphs, whose colour is the label's).
class Texture2D : public Object {
public:
    enum class Format { RGBA, Coverage };

    // The backend's GPU copy; the backend subclasses it.
    struct BackendHandle {
        virtual ~BackendHandle() = default;
    };

    // Takes straight (not premultiplied) RGBA, top row first.
    static Texture2D* createWithRGBA(const uint8_t* rgba, int width, int height);
    // Takes premultiplied RGBA, top row first, as it is (width × height × 4 bytes).
    static Texture2D* createWithPremultiplied(std::vector<uint8_t> pixels, int width, int height);
    // Straight to premultiplied alpha in place (what createWithRGBA does), for pixels made on another thread.
    static void premultiplyInPlace(uint8_t* rgba, size_t pixels);
    // A texture whose content is drawn by the renderer (starts transparent).
    static Texture2D* createRenderTarget(int width, int height);
    // A coverage texture, all transparent, for updateRegion to fill.
    static Texture2D* createCoverage(int width, int height);
    Texture2D() = default;
    ~Texture2D() override;
    bool init(const uint8_t* rgba, int width, int height);
    bool initRenderTarget(int width, int height);
    bool initCoverage(int width, int height);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    bool hasPremultipliedAlpha() const { return true; }
    bool isRenderTarget() const { return m_renderTarget; }
    Format getFormat() const { return m_format; }
    int bytesPerPixel() const { return m_format == Format::Coverage ? 1 : 4; }
    // Premultiplied RGBA (coverage bytes for a coverage texture), top row first. For a render target, the copy of
    // its content kept in memory (rows as the GPU holds them, bottom first), or empty when none is kept.
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    // A render target's content as read from the GPU (premultiplied, bottom row first), kept until something is
    // drawn into it again. False for a texture that is not a render target or pixels of the wrong size.
    bool keepTargetContent(std::vector<uint8_t> rgba);
    // Something is drawn into the render target: a kept copy is out of date.
    void dropTargetContent();
    bool hasKeptContent() const { return m_renderTarget && !m_pixels.empty(); }
    // Replaces the image (straight RGBA); the GPU copy is made again on next use.
    bool setRGBA(const uint8_t* rgba, int width, int height);

    // Decodes a file's picture (straight RGBA, top row first) for a texture that let its pixels go.
    using PixelSource = bool (*)(const std::string& name, std::vector<uint8_t>& rgba, int& width, int& height);
    static void setPixelSource(PixelSource source);
    // The backend has its own copy of the whole image: a picture from a file lets its pixels go.
    void pixelsUploaded();
    // Whether getPixels holds the image; false for a picture that let them go and cannot decode them again.
    bool ensurePixels();
    bool hasPixels() const { return !m_pixels.empty(); }
    // Bytes of the image (its GPU copy, whether or not the pixels are kept here).
    size_t byteSize() const { return static_cast<size_t>(m_width) * m_height * bytesPerPixel(); }
    // Changes part of the image in place: straight RGBA rows (coverage bytes for a coverage texture) of width ×
    // height at (x, y), top row first. The GPU copy is then updated by the rows that changed, not made again.
    // False when the region is outside the image.
    bool updateRegion(int x, int y, int width, int height, const uint8_t* pixels);
    // The same with premultiplied RGBA rows (pixels taken from another texture).
    bool updateRegionPremultiplied(int x, int y, int width, int height, const uint8_t* pixels);
    // The rows changed by updateRegion since the backend last took them (first row, count); the backend calls
    // this when it brings its copy up to date.
    bool takeChangedRows(int& first, int& count);

    // Linear filtering (default) or nearest.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isLinearFiltered() const { return m_linear; }

    // The file it was decoded from, when the texture cache made it.
    const std::string& getSourceName() const { return m_sourceName; }
    void setSourceName(const std::string& name) { m_sourceName = name; }

    BackendHandle* backendHandle() const { return m_handle.get(); }
    void setBackendHandle(std::unique_ptr<BackendHandle> handle) { m_handle = std::move(handle); }
    // Counts image changes so a backend knows its copy is stale.
    uint32_t contentVersion() const { return m_version; }

private:
    bool changeRegion(int x, int y, int width, int height, const uint8_t* pixels, bool straight);

    std::vector<uint8_t> m_pixels;
    int m_width = 0, m_height = 0;
    bool m_renderTarget = false;
    Format m_format = Format::RGBA;
    bool m_linear = true;
    uint32_t m_version = 0;
    int m_changedFirst = 0, m_changedEnd = 0;  // rows [first, end) changed in place
    std::string m_sourceName;
    std::unique_ptr<BackendHandle> m_handle;
};

}  // namespace engine
