#include "engine/render/TextureCache.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache> g_cache;

bool decodeFile(const std::string& name, Image& image) {
    auto data = FileUtils::shared().getFileData(name, "rb");
    return data && image.decode(*data);
}

bool decodeAgain(const std::string& name, std::vector<uint8_t>& rgba, int& width, int& height) {
    Image image;
    if (!decodeFile(name, image)) return false;
    rgba = std::move(image.rgba);
    width = image.width;
    height = image.height;
    return true;
}
}  // namespace

TextureCache* TextureCache::shared() {
    if (!g_cache) g_cache = std::make_unique<TextureCache>();
    return g_cache.get();
}

void TextureCache::purgeShared() {
    g_cache.reset();
}

TextureCache::TextureCache() {
    Texture2D::setPixelSource(decodeAgain);
}

TextureCache::~TextureCache() = default;

void TextureCache::setBudget(size_t bytes) {
    m_budget = bytes;
    trim();
}

void TextureCache::trim() {
    size_t unused = 0;
    std::vector<std::pair<uint64_t, std::string>> candidates;
    for (const auto& [name, entry] : m_textures) {
        if (entry.texture->retainCount() != 1) continue;
        unused += entry.texture->byteSize();
        candidates.emplace_back(entry.lastUse, name);
    }
    if (unused <= m_budget) return;
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [lastUse, name] : candidates) {
        if (unused <= m_budget) break;
        auto it = m_textures.find(name);
        unused -= it->second.texture->byteSize();
        m_textures.erase(it);
    }
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = m_textures.find(name);
    if (it != m_textures.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.texture.get();
    }
    Image image;
    if (!decodeFile(name, image)) {
        logMissingFile(m_missingLogged, "image", name);
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithRGBA(image.rgba.data(), image.width, image.height);
    if (!texture) return nullptr;
    texture->setSourceName(name);
    m_textures[name] = Entry{texture, ++m_uses};
    trim();  // the new picture is held by its caller's autorelease pool, so it is not let go here
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.texture.get();
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (texture) m_textures[name] = Entry{texture, ++m_uses};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second.texture.get() == texture ? m_textures.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(name);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_missingLogged.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second.texture->retainCount() == 1 ? m_textures.erase(it) : std::next(it);
}

void TextureCache::reloadAllTextures() {
    for (auto& [name, entry] : m_textures) {
        Texture2D* texture = entry.texture.get();
        if (!texture->hasPixels()) continue;  // it let its pixels go: they are decoded again when next drawn
        Image image;
        if (!decodeFile(name, image)) {
            log("cannot load image %s", name.c_str());
            continue;
        }
        texture->setRGBA(image.rgba.data(), image.width, image.height);
    }
}

}  // namespace engine
