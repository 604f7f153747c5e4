#include "engine/render/TextureCache.h"

#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache> g_cache;

enum class Decoded { Ok, Missing, Refused };

// Reads and decodes a picture. A data-directory copy that does not decode is given up (the file utilities remove
// it) and the name read again, so a bad download never hides the packaged picture of the same name. Bytes refused
// once (by their hash, per name) are not decoded again: a screen may ask for its picture every frame.
Decoded decodeFile(const std::string& name, Image& image, std::string* why,
                   std::map<std::string, size_t>* refused = nullptr) {
    FileUtils& files = FileUtils::shared();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto data = files.getFileData(name, "rb");
        if (!data) return attempt == 0 ? Decoded::Missing : Decoded::Refused;
        const size_t hash = std::hash<std::string>()(*data);
        if (refused) {
            auto known = refused->find(name);
            if (known != refused->end() && known->second == hash) return Decoded::Refused;
        }
        if (image.decode(*data, why)) {
            if (refused) refused->erase(name);
            return Decoded::Ok;
        }
        if (!files.discardUnreadable(name, *why)) {
            if (refused) (*refused)[name] = hash;
            break;
        }
    }
    return Decoded::Refused;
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
    if (it != m_textures.end()) return it->second.get();
    Image image;
    std::string why;
    switch (decodeFile(name, image, &why, &m_refused)) {
        case Decoded::Ok:
            break;
        case Decoded::Missing:
            logMissingFile(m_missingLogged, "image", name);
            return nullptr;
        case Decoded::Refused:
            if (m_missingLogged.insert(name).second) log("image %s refused: %s", name.c_str(), why.c_str());
            return nullptr;
    }
    Texture2D* texture = Texture2D::createWithRGBA(image.rgba.data(), image.width, image.height);
    if (!texture) return nullptr;
    texture->setSourceName(name);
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
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second.get() == texture ? m_textures.erase(it) : std::next(it);
}

void TextureCache::removeTextureForKey(const std::string& name) {
    m_textures.erase(name);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_missingLogged.clear();
    m_refused.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second->retainCount() == 1 ? m_textures.erase(it) : std::next(it);
}

void TextureCache::reloadAllTextures() {
    for (auto& [name, texture] : m_textures) {
        Image image;
        std::string why;
        if (decodeFile(name, image, &why) != Decoded::Ok) {
            log("cannot load image %s", name.c_str());
            continue;
        }
        texture->setRGBA(image.rgba.data(), image.width, image.height);
    }
}

}  // namespace engine
