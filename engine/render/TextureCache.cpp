#include "engine/render/TextureCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {
// Decoded pictures waiting to be taken up, at most: the worker runs this far ahead of the frames that take them (one
// a frame) and no further, so that a screen's list of pictures to come is not all in memory twice at once.
constexpr size_t kMaxDecodedAhead = 4u << 20;
}  // namespace

// The decode worker's state: names waiting, pictures decoded (premultiplied), and the thread. It starts with the
// first preload and ends with the cache.
struct TextureCache::PreloadedPicture {
    bool ok = false;
    std::vector<uint8_t> pixels;  // premultiplied
    int width = 0, height = 0;
    std::string path;  // what was read, and its time and size then
    int64_t modified = 0;
    uint64_t size = 0;
};

struct TextureCache::Preloads {
    using Picture = PreloadedPicture;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> waiting;
    std::map<std::string, std::string> paths;  // of the names waiting: the file each is read from
    std::string decoding;
    std::map<std::string, Picture> done;
    size_t doneBytes = 0;  // of the pictures in done
    std::set<std::string> urgent;  // of the names waiting: the first frame's, decoded however many wait
    bool stop = false;
    std::thread worker;

    ~Preloads() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }
    void run();
    // The picture decoded for name, waiting while it is being decoded; false when it was never asked for.
    bool take(const std::string& name, Picture& picture);
    bool roomAhead() const {
        return done.empty() || doneBytes < kMaxDecodedAhead || urgent.count(waiting.front()) != 0;
    }
    // Takes name out of the names waiting (the mutex held); false when it was not waiting.
    bool unqueue(const std::string& name) {
        auto queued = std::find(waiting.begin(), waiting.end(), name);
        if (queued == waiting.end()) return false;
        waiting.erase(queued);
        paths.erase(name);
        urgent.erase(name);
        return true;
    }
    // Takes a decoded picture out of done (the mutex held); the worker may go on decoding.
    Picture takeDone(std::map<std::string, Picture>::iterator it) {
        Picture picture = std::move(it->second);
        doneBytes -= picture.pixels.size();
        done.erase(it);
        changed.notify_all();
        return picture;
    }
};

namespace {
std::unique_ptr<TextureCache> g_cache;
constexpr size_t kMaxLaunchPictures = 64;
constexpr size_t kMaxLaunchListBytes = 64 * 1024;

bool stamp(const std::string& path, int64_t& modified, uint64_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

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

bool decodeAgain(const std::string& name, std::vector<uint8_t>& rgba, int& width, int& height) {
    Image image;
    std::string why;
    if (decodeFile(name, image, &why) != Decoded::Ok) return false;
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

void TextureCache::Preloads::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stop || (!waiting.empty() && roomAhead()); });
        if (stop) return;
        decoding = waiting.front();
        waiting.pop_front();
        const std::string name = decoding;
        const std::string path = paths[name];
        paths.erase(name);
        urgent.erase(name);
        lock.unlock();
        Picture picture;
        Image image;
        // the path was looked up on the main thread: the worker touches no file settings, only the file
        picture.path = path;
        stamp(path, picture.modified, picture.size);
        std::optional<std::string> data = FileUtils::readWholeFile(path, "rb");
        if (data && image.decode(*data)) {
            picture.width = image.width;
            picture.height = image.height;
            picture.pixels = std::move(image.rgba);
            Texture2D::premultiplyInPlace(picture.pixels.data(), static_cast<size_t>(image.width) * image.height);
            picture.ok = true;
        }
        lock.lock();
        doneBytes += picture.pixels.size();
        auto [slot, fresh] = done.try_emplace(name);
        if (!fresh) doneBytes -= slot->second.pixels.size();
        slot->second = std::move(picture);
        decoding.clear();
        changed.notify_all();
    }
}

bool TextureCache::Preloads::take(const std::string& name, Picture& picture) {
    std::unique_lock<std::mutex> lock(mutex);
    if (unqueue(name)) return false;  // not started: the caller decodes it now rather than wait behind the others
    changed.wait(lock, [&] { return decoding != name; });
    auto found = done.find(name);
    if (found == done.end()) return false;
    picture = takeDone(found);
    return true;
}

// A picture decoded ahead is the one asked for only if the name still leads to the same file, unchanged since.
bool TextureCache::isCurrent(const std::string& name, const PreloadedPicture& picture) {
    if (!picture.ok || picture.path != FileUtils::shared().pathForRead(name)) return false;
    int64_t modified = 0;
    uint64_t size = 0;
    return stamp(picture.path, modified, size) && modified == picture.modified && size == picture.size;
}

void TextureCache::rememberLaunchPictures(const std::string& listFile) {
    m_launchList = listFile;
    m_recordingLaunch = true;
    m_launchNames.clear();
    m_launchQueued.clear();
    m_launchRead.clear();
    uint64_t size = 0;
    int fd = FileUtils::openRegularFile(listFile, &size);
    if (fd < 0) return;
    ::close(fd);
    if (size > kMaxLaunchListBytes) return;  // not one this cache wrote
    std::optional<std::string> text = FileUtils::readWholeFile(listFile, "rb");
    if (!text) return;
    m_launchRead = *text;
    std::istringstream lines(*text);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line) && count < kMaxLaunchPictures) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        std::string name = line.substr(0, tab), path = line.substr(tab + 1);
        if (path.empty() || path[0] != '/') continue;
        m_launchQueued.insert(name);
        queuePreload(name, std::move(path), true);
        ++count;
    }
}

void TextureCache::launchFrameShown() {
    if (!m_recordingLaunch) return;
    m_recordingLaunch = false;
    // what the last launch showed first and this one did not ask for is not kept on its account
    for (const auto& [name, path] : m_launchNames) m_launchQueued.erase(name);
    for (const std::string& name : m_launchQueued) {
        if (m_preloads) {
            std::lock_guard<std::mutex> lock(m_preloads->mutex);
            m_preloads->unqueue(name);
            if (auto ready = m_preloads->done.find(name); ready != m_preloads->done.end())
                m_preloads->takeDone(ready);
        }
        auto cached = m_textures.find(name);
        if (cached != m_textures.end() && cached->second.texture->retainCount() == 1) m_textures.erase(cached);
    }
    m_launchQueued.clear();
    std::string text;
    for (const auto& [name, path] : m_launchNames) text += name + '\t' + path + '\n';
    if (text != m_launchRead) FileUtils::writeFileData(m_launchList, text);
}

void TextureCache::adoptPreloaded(Renderer* renderer) {
    // a frame's share of an upload: a phone's frame has room for a few hundred kilobytes beside its own work
    constexpr size_t kUploadBytesPerFrame = 256 * 1024;
    if (m_preparing) {
        // done, or let go by the cache meanwhile (only this holds it)
        if (!renderer || m_preparing->retainCount() == 1 ||
            renderer->prepareTexture(m_preparing.get(), kUploadBytesPerFrame))
            m_preparing.reset();
        return;
    }
    if (!m_preloads) return;
    std::string name;
    Preloads::Picture picture;
    {
        std::lock_guard<std::mutex> lock(m_preloads->mutex);
        auto ready = m_preloads->done.begin();
        if (ready == m_preloads->done.end()) return;
        name = ready->first;
        picture = m_preloads->takeDone(ready);
    }
    if (!isCurrent(name, picture) || m_textures.count(name)) return;  // read again, and logged, when asked for
    Texture2D* texture = Texture2D::createWithPremultiplied(std::move(picture.pixels), picture.width, picture.height);
    if (!texture) return;
    texture->setSourceName(name);
    m_textures[name] = Entry{texture, ++m_uses};
    if (renderer && !renderer->prepareTexture(texture, kUploadBytesPerFrame)) m_preparing = texture;
}

void TextureCache::preloadImage(const std::string& name) {
    if (name.empty() || m_textures.count(name)) return;
    std::string path = FileUtils::shared().pathForRead(name);
    if (path.empty() || path[0] != '/') return;  // not found: addImage reports it when it is asked for
    queuePreload(name, std::move(path));
}

void TextureCache::queuePreload(const std::string& name, std::string path, bool urgent) {
    if (!m_preloads) m_preloads = std::make_shared<Preloads>();
    Preloads& preloads = *m_preloads;
    {
        std::lock_guard<std::mutex> lock(preloads.mutex);
        if (preloads.decoding == name || preloads.done.count(name) ||
            std::find(preloads.waiting.begin(), preloads.waiting.end(), name) != preloads.waiting.end())
            return;
        preloads.waiting.push_back(name);
        preloads.paths[name] = std::move(path);
        if (urgent) preloads.urgent.insert(name);
    }
    if (!preloads.worker.joinable()) preloads.worker = std::thread([&preloads] { preloads.run(); });
    preloads.changed.notify_all();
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
    // the first frame's pictures, whether decoded now or ready already (taken up from the last launch's list)
    if (m_recordingLaunch && m_launchNames.size() < kMaxLaunchPictures &&
        std::none_of(m_launchNames.begin(), m_launchNames.end(), [&](const auto& known) { return known.first == name; }))
        m_launchNames.emplace_back(name, FileUtils::shared().pathForRead(name));
    auto it = m_textures.find(name);
    if (it != m_textures.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.texture.get();
    }
    Texture2D* texture = nullptr;
    Preloads::Picture picture;
    if (m_preloads && m_preloads->take(name, picture) && isCurrent(name, picture)) {
        texture = Texture2D::createWithPremultiplied(std::move(picture.pixels), picture.width, picture.height);
    } else {
        // a picture the worker could not decode is read here again, so that a refused one is logged and given up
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
        // premultiplied where it lies and handed over: a picture is never in memory twice
        Texture2D::premultiplyInPlace(image.rgba.data(), static_cast<size_t>(image.width) * image.height);
        texture = Texture2D::createWithPremultiplied(std::move(image.rgba), image.width, image.height);
    }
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
    m_preloads.reset();  // decoded from the files as they were
    m_preparing.reset();
    m_textures.clear();
    m_missingLogged.clear();
    m_refused.clear();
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
        std::string why;
        if (decodeFile(name, image, &why) != Decoded::Ok) {
            log("cannot load image %s", name.c_str());
            continue;
        }
        texture->setRGBA(image.rgba.data(), image.width, image.height);
    }
}

}  // namespace engine
