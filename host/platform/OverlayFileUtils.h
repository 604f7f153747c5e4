#pragma once
#include <functional>
#include <string>

#include "engine/io/FileUtils.h"

// The engine's file utilities with the data-directory overlay: once a preload directory is set, every read looks
// for the file's base name in that directory first, so a downloaded or copied file replaces the packaged asset of
// the same base name wherever that asset lies. Installed as the shared FileUtils, so every reader sees it.
class OverlayFileUtils : public engine::FileUtils {
public:
    // Takes over the configuration (assets root, search paths, writable path) of the given utilities.
    explicit OverlayFileUtils(const engine::FileUtils& base);

    // The shared overlay, installed on first use in place of the current shared FileUtils.
    static OverlayFileUtils& shared();

    // Empty turns the overlay off; a directory without a trailing "/" gets one.
    void setPreloadResourceDirectory(const std::string& directory);
    const std::string& getPreloadResourceDirectory() const { return m_preloadDirectory; }

    std::optional<std::string> getFileData(const std::string& filename, const char* mode) const override;
    std::string pathForRead(const std::string& filename) const override;

    // The engine's check (packaged assets and search paths) stays for std::string names.
    using engine::FileUtils::isFileExist;
    // The data-directory check: a relative name is looked for only as preload directory + name (as it stands
    // when the overlay is off); an absolute one is checked where it is. Null is false.
    bool isFileExist(const char* name) const;

    // Copies the file that name resolves to (read through the overlay) to preload directory + name. Nothing is
    // written when it cannot be read; a copy that cannot be completed is removed, so a later launch tries again.
    bool copyData(const std::string& name) const;

    // A data-directory copy that a reader found unusable (a picture that does not decode, a sound whose header is
    // unsound) is removed, with a log
    // line, so that reads fall back to the packaged file of that name. Files `keep` names are never removed.
    bool discardUnreadable(const std::string& filename, const std::string& why) override;
    void setKeptFiles(std::function<bool(const std::string& baseName)> keep) { m_keep = std::move(keep); }

private:
    // Preload directory + base name of what filename resolves to; empty when the overlay is off.
    std::string overlayPath(const std::string& filename) const;

    std::string m_preloadDirectory;
    std::function<bool(const std::string&)> m_keep;
};
