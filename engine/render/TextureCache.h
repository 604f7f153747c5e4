#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/base/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Textures by file name: each picture is read through FileUtils (so the data-directory overlay sees the read),
// decoded once and shared. A missing or undecodable picture gives null, and is read again at the next request (it
// may have been downloaded since); its name is logged the first time only, until the cache is emptied, so a screen
// that asks for it again and again does not fill the log.
class TextureCache {
public:
    static TextureCache* shared();
    // Frees the shared cache (tests, shutdown).
    static void purgeShared();

    Texture2D* addImage(const std::string& name);
    // The cached texture of that name, or null; never reads a file.
    Texture2D* textureForKey(const std::string& name) const;
    // Keeps a texture made elsewhere under a name (retained).
    void addTexture(const std::string& name, Texture2D* texture);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    // Decodes every cached picture again from its file (after files changed, or to refresh every GPU copy); a
    // picture that no longer reads keeps its old pixels.
    void reloadAllTextures();
    size_t count() const { return m_textures.size(); }

    ~TextureCache();

private:
    std::map<std::string, Ref<Texture2D>> m_textures;
    std::set<std::string> m_missingLogged;
    std::map<std::string, size_t> m_refused;  // name → hash of the bytes that did not decode
};

}  // namespace engine
