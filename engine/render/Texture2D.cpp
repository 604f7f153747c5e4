#include "engine/render/Texture2D.h"

#include "engine/render/Renderer.h"

namespace engine {

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int width, int height) {
    return createAutoreleased<Texture2D>(rgba, width, height);
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initRenderTarget(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (m_handle) {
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
    m_pixels.clear();
    ++m_version;
    return true;
}

bool Texture2D::setRGBA(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    size_t count = static_cast<size_t>(width) * height;
    m_pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = rgba + i * 4;
        uint8_t* d = m_pixels.data() + i * 4;
        unsigned a = s[3];
        d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
        d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
        d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
        d[3] = static_cast<uint8_t>(a);
    }
    m_width = width;
    m_height = height;
    m_renderTarget = false;
    ++m_version;
    return true;
}

void Texture2D::setAntiAliasTexParameters() {
    m_linear = true;
}

void Texture2D::setAliasTexParameters() {
    m_linear = false;
}

}  // namespace engine
