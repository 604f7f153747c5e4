#include "host/StartGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "resources/HXmlParse.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceUpdate.h"
#include "store/DatabaseDao.h"

std::string StartGuard::s_notePath;
unsigned StartGuard::s_clearEntry = 0;

namespace {

constexpr char kDigestsName[] = "md5.xml";

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The unfinished starts the note counts; a note that is absent or unreadable counts none.
int readCount(const std::string& path) {
    auto text = engine::FileUtils::readWholeFile(path, "rb");
    if (!text || text->empty() || text->size() > 16) return 0;
    char* end = nullptr;
    const long count = std::strtol(text->c_str(), &end, 10);
    return count > 0 && count < 1000 ? static_cast<int>(count) : 0;
}

// Written beside and renamed over, so that a start killed while writing leaves the old note or the new one.
bool writeCount(const std::string& path, int count) {
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string text = std::to_string(count) + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

// The base names of every packaged file: the assets root and the search paths outside the data directory.
std::set<std::string> packagedNames(const std::string& dataDirectory) {
    namespace fs = std::filesystem;
    const engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<std::string> roots{files.getAssetsRoot()};
    for (const std::string& path : files.getSearchPaths())
        if (!path.empty() && path[0] == '/') roots.push_back(path);
    std::set<std::string> names;
    for (const std::string& root : roots) {
        if (root.empty() || startsWith(root, dataDirectory) || startsWith(dataDirectory, root + "/")) continue;
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error)) names.insert(it->path().filename().string());
    }
    return names;
}

}  // namespace

bool StartGuard::isKept(const std::string& baseName) {
    return startsWith(baseName, DatabaseDao::kDatabaseName) || startsWith(baseName, ResourceMgr::kVersionFileName) ||
           startsWith(baseName, kNoteName);
}

bool StartGuard::isDownloaded(const std::string& baseName, const std::set<std::string>& listed) {
    if (isKept(baseName)) return false;
    if (baseName == kDigestsName || listed.count(baseName)) return true;
    // the screens' pictures, named by the MD5 of their address
    return baseName.size() == 32 &&
           std::all_of(baseName.begin(), baseName.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); });
}

int StartGuard::quarantine(const std::string& dataDirectory) {
    ResourceUpdate::removeLeftovers(dataDirectory);  // what a killed update left half-written
    // The resources an update installed are the names md5.xml gives (the data directory's, and the packaged one's
    // for files that replaced packaged ones); everything else may be the game's own files and stays.
    std::set<std::string> listed;
    for (const std::string& digests :
         {dataDirectory + kDigestsName,
          engine::FileUtils::shared().engine::FileUtils::fullPathForFilename(kDigestsName)}) {
        HXmlParse parser;
        if (parser.initHXmlParse(digests))
            for (const auto& [name, digest] : parser.entries()) listed.insert(name);
    }
    // and a file of a packaged name replaced the packaged one (the overlay matches base names in any folder),
    // whichever update brought it
    const std::set<std::string> packaged = packagedNames(dataDirectory);
    const std::string folder = dataDirectory + kQuarantineFolder + "/";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        engine::log("start guard: cannot make %s: %s", folder.c_str(), std::strerror(errno));
        return 0;
    }
    DIR* dir = ::opendir(dataDirectory.c_str());
    if (!dir) return 0;
    int moved = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || isKept(name) || !(isDownloaded(name, listed) || packaged.count(name)))
            continue;
        const std::string path = dataDirectory + name;
        struct stat st {};
        // plain files and links only: folders (the quarantine, a game's own) stay where they are
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        if (::rename(path.c_str(), (folder + name).c_str()) == 0) {
            ++moved;
        } else {
            engine::log("start guard: cannot move %s aside: %s", name.c_str(), std::strerror(errno));
        }
    }
    ::closedir(dir);
    return moved;
}

bool StartGuard::begin(const std::string& dataDirectory) {
    if (dataDirectory.empty()) return false;
    s_notePath = dataDirectory + kNoteName;
    int unfinished = readCount(s_notePath);
    bool quarantined = false;
    if (unfinished >= kFailedStartsBeforeQuarantine) {
        const int moved = quarantine(dataDirectory);
        engine::log(
            "start guard: the last %d starts did not last; %d downloaded files moved to %s%s/, starting on "
            "the packaged files",
            unfinished, moved, dataDirectory.c_str(), kQuarantineFolder);
        unfinished = 0;
        quarantined = true;
    }
    if (!writeCount(s_notePath, unfinished + 1)) {
        engine::log("start guard: cannot write %s: %s", s_notePath.c_str(), std::strerror(errno));
    }
    return quarantined;
}

void StartGuard::scheduleClear() {
    if (s_notePath.empty()) return;
    engine::Scheduler* scheduler = engine::Director::shared()->getScheduler();
    if (s_clearEntry) scheduler->unscheduleCallback(s_clearEntry);
    s_clearEntry = scheduler->scheduleCallback(
        [](float) {
            engine::Director::shared()->getScheduler()->unscheduleCallback(s_clearEntry);
            s_clearEntry = 0;
            clear();
        },
        kClearAfterSeconds, false);
}

void StartGuard::clear() {
    if (s_notePath.empty()) return;
    ::unlink(s_notePath.c_str());
    s_notePath.clear();
}
