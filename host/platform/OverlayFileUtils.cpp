#include "host/platform/OverlayFileUtils.h"

#include <cstdio>
#include <memory>

#include "engine/base/Log.h"

OverlayFileUtils::OverlayFileUtils(const engine::FileUtils& base) : engine::FileUtils(base) {}

OverlayFileUtils& OverlayFileUtils::shared() {
    auto* overlay = dynamic_cast<OverlayFileUtils*>(&engine::FileUtils::shared());
    if (!overlay) {
        // The current configuration is copied before setShared replaces its owner, and the raw
        // pointer is taken before the move empties the unique_ptr.
        auto installed = std::make_unique<OverlayFileUtils>(engine::FileUtils::shared());
        overlay = installed.get();
        engine::FileUtils::setShared(std::move(installed));
    }
    return *overlay;
}

void OverlayFileUtils::setPreloadResourceDirectory(const std::string& directory) {
    m_preloadDirectory = directory;
    if (!m_preloadDirectory.empty() && m_preloadDirectory.back() != '/') m_preloadDirectory += '/';
}

std::string OverlayFileUtils::overlayPath(const std::string& filename) const {
    if (m_preloadDirectory.empty() || filename.empty()) return {};
    // With preload directory "/d/", a name that resolves to "/assets/img/a.png" gives "/d/a.png".
    // Assets with equal base names therefore share one overlay file.
    const std::string fullPath = fullPathForFilename(filename);
    const size_t slash = fullPath.rfind('/');
    const std::string baseName = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    return baseName.empty() ? std::string() : m_preloadDirectory + baseName;
}

std::optional<std::string> OverlayFileUtils::getFileData(const std::string& filename, const char* mode) const {
    if (const std::string path = overlayPath(filename); !path.empty()) {
        if (auto data = readWholeFile(path, mode ? mode : "rb")) return data;
    }
    return engine::FileUtils::getFileData(filename, mode);
}

std::string OverlayFileUtils::pathForRead(const std::string& filename) const {
    if (const std::string path = overlayPath(filename); !path.empty() && isReadableFile(path)) return path;
    return engine::FileUtils::pathForRead(filename);
}

bool OverlayFileUtils::isFileExist(const char* name) const {
    if (!name) return false;
    // regular files only: opening a pipe for the check would wait for a writer
    return isReadableFile(name[0] == '/' ? std::string(name) : m_preloadDirectory + name);
}

bool OverlayFileUtils::copyData(const std::string& name) const {
    // The data is read whole before the target is opened, since "w+" truncates it and the overlay
    // may have resolved the source to that same file.
    auto data = getFileData(fullPathForFilename(name), "r");
    if (!data) return false;
    const std::string target = m_preloadDirectory + name;
    FILE* file = std::fopen(target.c_str(), "w+");
    if (!file) return false;
    const bool complete = std::fwrite(data->data(), 1, data->size(), file) == data->size();
    // Closing flushes buffered bytes, so a full disk may show up only here. It stands first in the
    // condition so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !complete) {
        std::remove(target.c_str());  // a truncated copy would pass the existence check on every later launch
        return false;
    }
    return true;
}

bool OverlayFileUtils::discardUnreadable(const std::string& filename, const std::string& why) {
    const std::string path = overlayPath(filename);
    if (path.empty() || !isReadableFile(path)) return false;
    const std::string baseName = path.substr(m_preloadDirectory.size());
    if (m_keep && m_keep(baseName)) return false;
    if (std::remove(path.c_str()) != 0) return false;
    engine::log("removed %s from the data directory: %s", baseName.c_str(), why.c_str());
    return true;
}
