/*
 * Keeps a texture's pixels in memory, as premultiplied RGBA or one coverage byte a pixel, and
 * records what changed so that a GPU copy can follow. New content for the whole image raises
 * m_version; a region change only widens a band of rows, which takeChangedRows hands out once and
 * resets. A picture with a source name can drop its pixels after upload, and ensurePixels fetches
 * them through the shared pixel source before an edit. A render target has no pixels here but the
 * copy keepTargetContent stores.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
// One function for all textures. While it is null, pixelsUploaded drops nothing, as nothing could
// bring the pixels back.
Texture2D::PixelSource g_pixelSource = nullptr;

// Straight to premultiplied alpha, rounded: (c * a + 127) / 255 without a division per channel (exact for
// every byte pair).
void premultiply(const uint8_t* in, uint8_t* out, size_t pixels) {
    // in and out may be the same buffer: each value is read before its place is written.
    for (size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
        unsigned a = in[3];
        for (int k = 0; k < 3; ++k) {
            // For c = 200 and a = 128, t is 25728, t >> 8 is 100, and 25828 >> 8 gives 100
            // (exactly 100.39). 255 with 255 stays 255.
            unsigned t = in[k] * a + 128;
            out[k] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
        out[3] = static_cast<uint8_t>(a);
    }
}
}  // namespace

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height) {
    return createAutoreleased<Texture2D>(rgba, width, height);
}

Texture2D* Texture2D::createWithPremultiplied(std::vector<uint8_t> pixels, int width, int height) {
    // The buffer must fit exactly: a 2 × 2 picture needs 16 bytes. The cast makes the product a
    // size_t, so it does not overflow an int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return nullptr;
    auto* texture = new Texture2D();
    texture->m_pixels = std::move(pixels);
    texture->m_width = width;
    texture->m_height = height;
    // Raised by hand, because this path does not go through setRGBA.
    ++texture->m_version;
    texture->autorelease();
    return texture;
}

void Texture2D::premultiplyInPlace(uint8_t* rgba, size_t pixels) {
    premultiply(rgba, rgba, pixels);
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initRenderTarget(width, height)) {
        // Not in the autorelease pool yet, so a failed texture is deleted directly; autorelease
        // comes only after a successful init.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createCoverage(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initCoverage(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (m_handle) {
        // The renderer is told while the handle is still set. With no active renderer the handle
        // is simply dropped.
        if (Renderer* renderer = Renderer::active()) renderer->releaseTexture(this);
        m_handle.reset();
    }
}

bool Texture2D::init(const uint8_t* rgba, int width, int height) {
    return setRGBA(rgba, width, height);
}

bool Texture2D::initRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_renderTarget = true;
    m_format = Format::RGBA;
    // Empty pixels on a render target mean that no content has been kept.
    m_pixels.clear();
    ++m_version;
    return true;
}

bool Texture2D::initCoverage(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Starts at zero coverage everywhere, one byte a pixel.
    m_pixels.assign(static_cast<size_t>(width) * height, 0);
    m_width = width;
    m_height = height;
    m_renderTarget = false;
    m_format = Format::Coverage;
    // The new version stands for the whole image, so older changed rows no longer matter.
    m_changedFirst = m_changedEnd = 0;
    ++m_version;
    return true;
}

// Neither changes the version: the kept copy is the same content as the GPU's, not a new image.
bool Texture2D::keepTargetContent(std::vector<uint8_t> rgba) {
    if (!m_renderTarget || rgba.size() != static_cast<size_t>(m_width) * m_height * 4) return false;
    m_pixels = std::move(rgba);
    return true;
}

void Texture2D::dropTargetContent() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    if (m_renderTarget) std::vector<uint8_t>().swap(m_pixels);
}

bool Texture2D::setRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    size_t count = static_cast<size_t>(width) * height;
    m_pixels.resize(count * 4);
    premultiply(rgba, m_pixels.data(), count);
    m_width = width;
    m_height = height;
    // Setting pixels turns a render target into an ordinary texture.
    m_renderTarget = false;
    m_format = Format::RGBA;
    m_changedFirst = m_changedEnd = 0;
    ++m_version;
    return true;
}

void Texture2D::setPixelSource(PixelSource source) {
    g_pixelSource = source;
}

void Texture2D::pixelsUploaded() {
    // Pixels go only where ensurePixels can ask the source for them: render targets, coverage and
    // unnamed textures keep theirs.
    if (m_renderTarget || m_format != Format::RGBA || m_sourceName.empty() || !g_pixelSource) return;
    std::vector<uint8_t>().swap(m_pixels);
}

bool Texture2D::ensurePixels() {
    // A render target is never read from a source; it has its kept copy or nothing.
    if (m_renderTarget || !m_pixels.empty()) return !m_pixels.empty();
    if (m_format != Format::RGBA || m_sourceName.empty() || !g_pixelSource) return false;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // the file must still be the picture the GPU copy was made from: a changed size is a different picture
    if (!g_pixelSource(m_sourceName, rgba, width, height) || width != m_width || height != m_height ||
        rgba.size() != byteSize())
        return false;
    // The source delivers straight alpha, while m_pixels holds premultiplied values.
    m_pixels.resize(rgba.size());
    premultiply(rgba.data(), m_pixels.data(), static_cast<size_t>(width) * height);
    return true;
}

bool Texture2D::updateRegion(int x, int y, int width, int height, const uint8_t* pixels) {
    // RGBA input is straight and gets premultiplied on the way in; coverage bytes are copied as
    // they are.
    return changeRegion(x, y, width, height, pixels, m_format == Format::RGBA);
}

bool Texture2D::updateRegionPremultiplied(int x, int y, int width, int height, const uint8_t* pixels) {
    return m_format == Format::RGBA && changeRegion(x, y, width, height, pixels, false);
}

bool Texture2D::changeRegion(int x, int y, int width, int height, const uint8_t* pixels, bool straight) {
    if (m_renderTarget || !ensurePixels() || !pixels || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > m_width || y + height > m_height)
        return false;
    // Input rows are packed without padding. In the texture, x = 2, y = 3 at a width of 64 and
    // four bytes a pixel starts at byte (3 × 64 + 2) × 4 = 776.
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel();
    for (int row = 0; row < height; ++row) {
        uint8_t* out = m_pixels.data() + (static_cast<size_t>(y + row) * m_width + x) * bytesPerPixel();
        if (straight)
            premultiply(pixels + static_cast<size_t>(row) * rowBytes, out, static_cast<size_t>(width));
        else
            std::copy_n(pixels + static_cast<size_t>(row) * rowBytes, rowBytes, out);
    }
    // Equal ends mean that nothing is pending. Otherwise the band grows to cover both changes and
    // the rows between: [2, 5) and [10, 12) become [2, 12).
    if (m_changedEnd == m_changedFirst) {
        m_changedFirst = y;
        m_changedEnd = y + height;
    } else {
        m_changedFirst = std::min(m_changedFirst, y);
        m_changedEnd = std::max(m_changedEnd, y + height);
    }
    return true;
}

bool Texture2D::takeChangedRows(int& first, int& count) {
    if (m_changedEnd == m_changedFirst) return false;
    first = m_changedFirst;
    count = m_changedEnd - m_changedFirst;
    // Handing the band out clears it, so the caller must upload these rows or they are not
    // reported again.
    m_changedFirst = m_changedEnd = 0;
    return true;
}

void Texture2D::setAntiAliasTexParameters() {
    // Sets the flag alone; version and changed rows stay as they are.
    m_linear = true;
}

void Texture2D::setAliasTexParameters() {
    m_linear = false;
}

}  // namespace engine
