#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Textures by file name: each picture is read through FileUtils (so the data-directory overlay sees the read),
// decoded once and shared. A missing or undecodable picture gives null, and is read again at the next request (it
// may have been downloaded since); its name is logged the first time only, until the cache is emptied, so a screen
// that asks for it again and again does not fill the log. Pictures stay in the cache when their screen goes, so that
// going back to it costs no decoding, up to a budget: past it, the pictures least recently asked for that nothing
// else holds are let go.
class TextureCache {
public:
    static TextureCache* shared();
    // Frees the shared cache (tests, shutdown).
    static void purgeShared();

    Texture2D* addImage(const std::string& name);
    // Reads and decodes the picture on a worker thread, so that a later addImage finds it ready instead of
    // decoding it in the frame that asks (a screen about to come asks for its pictures ahead). A picture cached
    // already, or asked for already, is left alone; addImage of one still decoding waits for it. The worker keeps at
    // most a few MiB of decoded pictures waiting to be taken up (a frame takes one), and waits.
    void preloadImage(const std::string& name);
    // Once a frame: one picture the worker has decoded goes into the cache, and up to the GPU through renderer
    // (when there is one) a part a frame, so that neither the decode nor the upload falls in the frame that first
    // shows it, nor all of an upload in any one frame.
    void adoptPreloaded(class Renderer* renderer);
    // Launch: the pictures the last launch drew in its first frame, listed in listFile, are decoded on the worker
    // from now on (while the GL context is made and the scripts start), and the list is written again once this
    // launch's first frame is shown. A listed picture whose name now leads elsewhere, or whose file changed, is
    // decoded afresh when asked for; one that this launch's first frame did not ask for is let go then.
    void rememberLaunchPictures(const std::string& listFile);
    // The director's first frame is on screen.
    void launchFrameShown();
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
    // The bytes of pictures nobody else holds that the cache may keep: by default a low-end phone's 12 MiB, room for
    // the pictures of the screen that went (to come back to) and of the one made ready to come.
    void setBudget(size_t bytes);
    size_t budget() const { return m_budget; }
    // Lets go of the least recently used pictures nothing else holds while the cache is over its budget.
    void trim();

    TextureCache();
    ~TextureCache();

private:
    struct Entry {
        Ref<Texture2D> texture;
        uint64_t lastUse = 0;
    };
    struct Preloads;
    struct PreloadedPicture;
    // urgent: the first frame's, decoded however many decoded pictures wait to be taken up
    void queuePreload(const std::string& name, std::string path, bool urgent = false);
    static bool isCurrent(const std::string& name, const PreloadedPicture& picture);

    std::map<std::string, Entry> m_textures;
    Ref<Texture2D> m_preparing;  // going up to the GPU a part a frame
    std::string m_launchList, m_launchRead;
    bool m_recordingLaunch = false;
    std::vector<std::pair<std::string, std::string>> m_launchNames;  // name and file, in the order asked for
    std::set<std::string> m_launchQueued;  // decoded ahead from the last launch's list
    std::shared_ptr<Preloads> m_preloads;
    uint64_t m_uses = 0;
    size_t m_budget = 12u << 20;
    std::set<std::string> m_missingLogged;
    std::map<std::string, size_t> m_refused;  // name → hash of the bytes that did not decode
};

}  // namespace engine
