/*
 * Draws nodes into an off-screen target and shows the result through a child sprite. A successful
 * begin keeps the director's renderer in m_renderer; visitInto draws through it until end closes
 * the target and drops the pointer, which is how both tell whether drawing is open. Reading back
 * turns the premultiplied pixels into straight colour, and saveToFile writes that as a PNG.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleased<RenderTexture>(width, height);
}

RenderTexture* RenderTexture::createWithTarget(Texture2D* target) {
    auto* node = new RenderTexture();
    if (!node->initWithTarget(target)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool RenderTexture::init(int width, int height) {
    return initWithTarget(Texture2D::createRenderTarget(width, height));
}

bool RenderTexture::initWithTarget(Texture2D* texture) {
    // init passes a newly made target straight in, so a target that could not be made arrives here
    // as null and fails the init.
    if (!texture || !texture->isRenderTarget()) return false;
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    m_texture = texture;
    Sprite* sprite = Sprite::createWithTexture(texture);
    if (!sprite) return false;
    sprite->setFlipY(true);  // the target's first row is its bottom
    m_sprite = sprite;
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(texture->getContentSize());
    sprite->setPosition(width / 2.0f, height / 2.0f);
    addChild(sprite);
    return true;
}

bool RenderTexture::begin() {
    m_renderer = Director::shared()->getRenderer();
    if (!m_renderer) return false;
    m_renderer->beginRenderTarget(m_texture.get());
    return true;
}

bool RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!begin()) return false;
    m_renderer->clear(Color4F(r, g, b, a));
    return true;
}

void RenderTexture::end() {
    if (!m_renderer) return;
    m_renderer->endRenderTarget();
    m_renderer = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (!beginWithClear(r, g, b, a)) return;
    end();
}

void RenderTexture::visitInto(Node* node) {
    if (!m_renderer || !node) return;
    Node* parent = node->getParent();
    // The node's visit multiplies in its parent's world transform, and this inverse cancels it.
    // With the parent at (100, 50) and the node at (10, 20), the node would draw at (110, 70) but
    // lands at (10, 20).
    if (parent) m_renderer->pushTransform(parent->getWorldTransform().invert());
    node->visit(m_renderer);
    if (parent) m_renderer->popTransform();
}

bool RenderTexture::readPixels(std::vector<uint8_t>& rgba) {
    Renderer* renderer = Director::shared()->getRenderer();
    if (!renderer || !renderer->readTargetPixels(m_texture.get(), rgba)) return false;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {  // the target holds premultiplied colour
        unsigned a = rgba[i + 3];
        // Zero alpha would divide by zero, and full alpha needs no change. Otherwise colour 64 at
        // alpha 128 becomes (16320 + 64) / 128 = 128; the cap at 255 keeps a colour above its
        // alpha from wrapping round in the byte.
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255 + a / 2) / a));
    }
    return true;
}

bool RenderTexture::saveToFile(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!readPixels(rgba)) return false;
    std::string full = !path.empty() && path[0] == '/' ? path : FileUtils::shared().getWritablePath() + path;
    return Image::savePng(full, rgba.data(), m_texture->getPixelsWide(), m_texture->getPixelsHigh());
}

}  // namespace engine
