/*
 * Replaces whole files under the data directory and remembers which paths it has replaced since
 * the process started. A caller passes a name through checkName first, because write and read join
 * it to the directory without testing it again. write fills a hidden neighbour, syncs it, renames
 * it over the target and only then records the path in a set. writtenThisRun looks in that set,
 * and one mutex guards it for both.
 */
#include "resources/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "host/platform/GamePlatform.h"

namespace {
std::mutex g_writtenMutex;
std::set<std::string> g_written;

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // One call may take only part of the bytes: if 4 of 10 are taken, the next call starts at
        // offset 4 and asks for 6.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename is durable only once the folder that holds the name is synced too.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::string DataFiles::directory() {
    return GamePlatform::getDataPath();
}

bool DataFiles::checkName(const std::string& name, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.front() == '/') return refuse("the name starts with \"/\" (names are relative to the data directory)");
    if (name.back() == '/') return refuse("the name ends with \"/\" (it names a folder, not a file)");
    if (name.find("..") != std::string::npos) return refuse("the name holds \"..\"");
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return refuse("the name holds a control character");
    }
    return true;
}

bool DataFiles::write(const std::string& name, const std::string& text) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(directory()) / name;
    const std::string folder = target.parent_path().string();
    std::error_code ec;
    // The error is not examined here: without the folder the open below fails, and that failure is
    // logged.
    fs::create_directories(folder, ec);
    const std::string hidden = folder + "/." + target.filename().string() + ".writing";
    auto fail = [&](const char* what) {
        engine::log("cannot write the data file %s: %s (%s)", name.c_str(), what, std::strerror(errno));
        ::unlink(hidden.c_str());
        return false;
    };
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create it");
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // close may overwrite errno, so the cause of a failed write or sync is kept for the log line.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !written) {
        if (!written) errno = savedErrno;
        return fail("cannot write it whole");
    }
    if (::rename(hidden.c_str(), target.c_str()) != 0) return fail("cannot put it in place");
    syncFolder(folder);
    std::lock_guard<std::mutex> lock(g_writtenMutex);
    // Normalising works on the text alone: "a/./b" and "a/b" match in writtenThisRun, but links
    // are not resolved.
    g_written.insert(target.lexically_normal().string());
    return true;
}

std::optional<std::string> DataFiles::read(const std::string& name) {
    return engine::FileUtils::readWholeFile(directory() + name, "rb");
}

bool DataFiles::writtenThisRun(const std::string& path) {
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    std::lock_guard<std::mutex> lock(g_writtenMutex);
    return g_written.count(normal) != 0;
}
