/*
 * Maps names to shared textures, decoding a file on the first request and returning the same
 * object afterwards. The map's references keep textures alive, and callers get plain pointers that
 * they must retain to hold them beyond removal from the cache. Failed names go into a separate set
 * that serves only the log, so a failure never blocks a later attempt.
 */
#include "engine/render/TextureCache.h"

#include <memory>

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
}  // namespace

TextureCache* TextureCache::shared() {
    if (!g_cache) g_cache = std::make_unique<TextureCache>();
    return g_cache.get();
}

void TextureCache::purgeShared() {
    g_cache.reset();
}

TextureCache::~TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = m_textures.find(name);
    // No file is read on a hit, so a changed file shows only after reloadAllTextures() or removal.
    if (it != m_textures.end()) return it->second.get();
    Image image;
    if (!decodeFile(name, image)) {
        logMissingFile(m_missingLogged, "image", name);
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithRGBA(image.rgba.data(), image.width, image.height);
    if (!texture) return nullptr;
    texture->setSourceName(name);
    // The texture arrives autoreleased; the map's reference keeps it past the draining of the
    // pool.
    m_textures.emplace(name, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& name, Texture2D* texture) {
    if (texture) m_textures[name] = texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Goes on after a match, because addTexture() can store one texture under several names.
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second.get() == texture ? m_textures.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(name);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    // Forgotten as well, so a picture that is still missing is logged again.
    m_missingLogged.clear();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference. A texture stored under two names counts 2 and
    // stays.
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second->retainCount() == 1 ? m_textures.erase(it) : std::next(it);
}

void TextureCache::reloadAllTextures() {
    for (auto& [name, texture] : m_textures) {
        Image image;
        if (!decodeFile(name, image)) {
            log("cannot load image %s", name.c_str());
            continue;
        }
        // Changes the existing object, so sprites or labels holding it get the new pixels without
        // asking the cache again.
        texture->setRGBA(image.rgba.data(), image.width, image.height);
    }
}

}  // namespace engine
