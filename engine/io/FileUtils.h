#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the engine finds its files. Every engine reader (textures, fonts, sounds, scripts, particle files, XML)
// goes through shared(), so a subclass installed with setShared() sees every read: the host's data-directory
// overlay is such a subclass and overrides the virtual functions below.
//
// A relative name is looked for under each search path in order; search paths that do not start with "/" lie
// under the assets root. The first search path is the assets root itself.
//
// Lookups and reads only read the configuration, so worker threads may use them; configure and install the
// shared instance on the main thread before any worker starts.
class FileUtils {
public:
    FileUtils();
    virtual ~FileUtils() = default;

    // The instance every reader uses; a plain FileUtils until the host installs its own.
    static FileUtils& shared();
    // Takes ownership; the previous instance is destroyed. Null restores a plain FileUtils.
    static void setShared(std::unique_ptr<FileUtils> utils);

    void setAssetsRoot(const std::string& directory);
    const std::string& getAssetsRoot() const { return m_assetsRoot; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // An absolute name is returned as it stands; a relative one becomes the first existing file under the
    // search paths, or stays itself when none matches.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    // The whole content of the file, opened with the given fopen mode; nullopt when it cannot be read. An empty
    // file gives an empty string.
    virtual std::optional<std::string> getFileData(const std::string& filename, const char* mode) const;
    // The path getFileData reads for that name (for messages that name the file).
    virtual std::string pathForRead(const std::string& filename) const { return fullPathForFilename(filename); }
    // A relative name exists when it resolves to a readable file; an absolute one when that file is readable.
    virtual bool isFileExist(const std::string& filename) const;
    // A reader found the file that name reads to unusable (why says how): an overlay may give up its own copy, so
    // that the next read of name falls back to the packaged file. True when something was given up.
    virtual bool discardUnreadable(const std::string& filename, const std::string& why) { return false; }
    // Everything of relativeTo up to and including its last "/", followed by filename.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeTo) const;

    // The directory for files the program writes; always ends with "/". Default: $XDG_DATA_HOME/ (or
    // ~/.local/share/), until the host sets its own.
    virtual std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);
    // Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& directory);
    // The largest file any reader takes in: far above every asset, far below what a phone can hold.
    static constexpr size_t kMaxFileSize = 64u << 20;
    // The whole content of the regular file at path (no lookup); nullopt with errno set when it cannot be read.
    // Anything else that exists there (a pipe, a device, a directory) and a file above kMaxFileSize is skipped
    // without waiting on it, with a log line.
    static std::optional<std::string> readWholeFile(const std::string& path, const char* mode);
    // A read-only descriptor of the regular file at path, and its size; -1 with errno set otherwise. It never
    // waits: a pipe with no writer, a device or a directory is refused with a log line, like readWholeFile.
    static int openRegularFile(const std::string& path, uint64_t* size = nullptr);
    // Writes data to path (created or truncated); true when every byte was written.
    static bool writeFileData(const std::string& path, const std::string& data);

protected:
    // Whether path can be opened for reading as a regular file.
    static bool isReadableFile(const std::string& path);

private:
    std::string m_assetsRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace engine
