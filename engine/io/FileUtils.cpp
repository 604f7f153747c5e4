/*
 * Resolves file names against the search paths and reads or writes whole files. Lookups go through
 * fullPathForFilename(), which probes candidates with isReadableFile(); getFileData() passes the
 * result to readWholeFile(), which gets its descriptor from openRegularFile(). Directory settings
 * are stored with a trailing slash, so paths are built by plain concatenation. The low-level
 * readers report failure through errno, which they protect from their own cleanup calls.
 */
#include "engine/io/FileUtils.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<FileUtils>& sharedSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// An empty directory stays empty; adding a slash would turn it into the filesystem root.
std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}
}  // namespace

FileUtils::FileUtils() : m_searchPaths{""} {}

FileUtils& FileUtils::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<FileUtils>();
    return *slot;
}

void FileUtils::setShared(std::unique_ptr<FileUtils> utils) {
    sharedSlot() = std::move(utils);
}

void FileUtils::setAssetsRoot(const std::string& directory) {
    m_assetsRoot = withTrailingSlash(directory);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = withTrailingSlash(path);
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), entry);
    } else {
        m_searchPaths.push_back(entry);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const auto& path : paths) m_searchPaths.push_back(withTrailingSlash(path));
}

// The first match wins. With root "/game/" and search path "hd/", "a.png" is tried as
// "/game/hd/a.png"; an absolute search path is used without the root.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolute(filename)) return filename;
    for (const auto& searchPath : m_searchPaths) {
        std::string candidate = (isAbsolute(searchPath) ? searchPath : m_assetsRoot + searchPath) + filename;
        if (isReadableFile(candidate)) return candidate;
    }
    return filename;
}

std::optional<std::string> FileUtils::getFileData(const std::string& filename, const char* mode) const {
    if (filename.empty()) return std::nullopt;
    // The lookup is a virtual call, so a subclass that overrides only fullPathForFilename() also
    // redirects reads.
    return readWholeFile(fullPathForFilename(filename), mode ? mode : "rb");
}

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) return false;
    return isReadableFile(fullPathForFilename(filename));
}

// "bg.png" relative to "ui/menu.xml" gives "ui/bg.png"; without a slash in relativeTo the filename
// is returned unchanged.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeTo) const {
    size_t slash = relativeTo.rfind('/');
    if (slash == std::string::npos) return filename;
    return relativeTo.substr(0, slash + 1) + filename;
}

std::string FileUtils::getWritablePath() const {
    if (!m_writablePath.empty()) return m_writablePath;
    // A variable that is set but empty counts as unset, and the current directory is the last
    // resort.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return withTrailingSlash(dataHome);
    }
    if (const char* home = std::getenv("HOME"); home && *home) return withTrailingSlash(home) + ".local/share/";
    return "./";
}

void FileUtils::setWritablePath(const std::string& directory) {
    m_writablePath = withTrailingSlash(directory);
}

bool FileUtils::createDirectories(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The final check decides the result, because create_directories also returns false when the
    // directory already exists.
    return std::filesystem::is_directory(directory, error);
}

bool FileUtils::writeFileData(const std::string& path, const std::string& data) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool complete = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose flushes buffered data, so a full disk may show up only here. It is called first so
    // that the file is closed even after a short write.
    return std::fclose(file) == 0 && complete;
}

bool FileUtils::isReadableFile(const std::string& path) {
    struct stat info {};
    // The type is checked before fopen, which would block on a pipe that has no writer.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The caller owns the returned descriptor and must close it.
int FileUtils::openRegularFile(const std::string& path, uint64_t* size) {
    // Non-blocking, so that opening a pipe does not wait for a writer; the type is checked on what was opened.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may overwrite errno, so the reason for the failure is saved around it.
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        log("skipped %s: not a regular file", path.c_str());
        // Set after close and log, either of which could change errno.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    if (size) *size = static_cast<uint64_t>(info.st_size);
    return fd;
}

std::optional<std::string> FileUtils::readWholeFile(const std::string& path, const char* mode) {
    uint64_t size = 0;
    int fd = openRegularFile(path, &size);
    if (fd < 0) return std::nullopt;
    if (size > kMaxFileSize) {
        ::close(fd);
        log("skipped %s: %llu bytes, more than a file may have", path.c_str(), static_cast<unsigned long long>(size));
        errno = EFBIG;
        return std::nullopt;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it still has to
    // be closed by hand.
    FILE* file = ::fdopen(fd, mode);
    if (!file) {
        int error = errno;
        ::close(fd);
        errno = error;
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(size));
    // The limit of 64 MiB equals 4096 of these chunks. A file of exactly that size is accepted, as
    // the next read returns 0; a longer one overshoots by at most one chunk and is rejected below.
    char chunk[16384];
    size_t got;
    // a file that grows while it is read still stops at the limit
    while (data.size() <= kMaxFileSize && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.append(chunk, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    bool failed = std::ferror(file) != 0;
    int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error;  // the reader's reason, not fclose's
        return std::nullopt;
    }
    if (data.size() > kMaxFileSize) {
        log("skipped %s: grew past the size a file may have", path.c_str());
        errno = EFBIG;
        return std::nullopt;
    }
    return data;
}

}  // namespace engine
