#include "player/LiveReload.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr double kScanInterval = 0.25;

// Only a bare name of 32 lower-case hex digits matches; with an extension it is watched like any
// other file.
bool isHexDigest(const std::string& name) {
    return name.size() == 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}
}  // namespace

LiveReload::LiveReload(std::vector<Folder> folders, Reload reload)
    : m_folders(std::move(folders)), m_reload(std::move(reload)) {}

LiveReload::~LiveReload() {
    closeWatches();
}

void LiveReload::closeWatches() {
    if (m_notify >= 0) ::close(m_notify);
    m_notify = -1;
    m_watched.clear();
}

constexpr uint32_t kWatchedEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;

void LiveReload::watchTree(const std::string& path, bool recursive) {
    int wd = inotify_add_watch(m_notify, path.c_str(), kWatchedEvents | IN_ONLYDIR);
    if (wd < 0) {
        if (errno == ENOSPC || errno == ENOMEM) closeWatches();  // out of watches: scan instead
        return;
    }
    m_watched[wd] = Watched{path, recursive};
    if (!recursive) return;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, fs::directory_options::skip_permission_denied, ec)) {
        if (m_notify < 0) return;
        if (entry.is_directory(ec) && !entry.path().filename().string().starts_with("."))
            watchTree(entry.path().string(), true);
    }
}

bool LiveReload::watchFolders() {
    closeWatches();
    m_notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notify < 0) return false;
    for (const Folder& folder : m_folders) {
        if (m_notify < 0) break;
        watchTree(folder.path, folder.recursive);
    }
    return m_notify >= 0;
}

std::string LiveReload::readChanges() {
    std::string first;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t length = ::read(m_notify, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: nothing more
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                if (first.empty()) first = "files";  // too many to tell: something changed
                continue;
            }
            auto watched = m_watched.find(event->wd);
            if (watched == m_watched.end()) continue;
            if (event->mask & IN_IGNORED) {  // the folder went
                m_watched.erase(watched);
                continue;
            }
            const std::string name = event->len ? std::string(event->name) : std::string();
            if (name.empty()) continue;
            const std::string path = watched->second.path + "/" + name;
            if (event->mask & IN_ISDIR) {
                // a folder made or moved into a watched tree: watched from now on, and its files may be there
                // already (a folder removed or moved away took its files, which were told of one by one)
                if (!watched->second.recursive || name.starts_with(".")) continue;
                if (!(event->mask & (IN_CREATE | IN_MOVED_TO))) {
                    if ((event->mask & IN_MOVED_FROM) && first.empty()) first = path;
                    continue;
                }
                watchTree(path, true);
                std::error_code ec;
                fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
                for (; !ec && it != end && first.empty(); it.increment(ec))
                    if (it->is_regular_file(ec) && watches(it->path().filename().string()) &&
                        !(m_ignored && m_ignored(it->path().string())))
                        first = it->path().string();
                continue;
            }
            if (event->mask & IN_CREATE) continue;  // its write or close follows
            if (watches(name) && !(m_ignored && m_ignored(path)) && first.empty()) first = path;
        }
    }
    return first;
}

std::string LiveReload::changeSinceLastLook() {
    if (m_notify >= 0) {
        std::string changed = readChanges();
        if (m_notify >= 0) return changed;
    }
    Snapshot files = scan();  // no watches: compare with the last scan
    if (m_ignored) {
        // a save that replaced a file of the last scan is neither a change nor a removal
        std::erase_if(m_files, [this](const auto& entry) { return m_ignored(entry.first); });
    }
    std::string changed = firstDifference(m_files, files);
    m_files = std::move(files);
    return changed;
}

bool LiveReload::watches(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.back() == '~') return false;  // hidden, editor backups
    for (const char* suffix : {".swp", ".swx", ".tmp"}) {
        if (name.ends_with(suffix)) return false;
    }
    // the store and its version file change while the game runs; pictures downloaded by the panels are named
    // by the digest of their address
    if (name.starts_with("tovaMbz.db") || name == "db_version.config") return false;
    return !isHexDigest(name);
}

LiveReload::Snapshot LiveReload::scan() const {
    Snapshot files;
    auto add = [&files, this](const fs::directory_entry& entry) {
        std::error_code ec;
        if (!entry.is_regular_file(ec) || !watches(entry.path().filename().string())) return;
        if (m_ignored && m_ignored(entry.path().string())) return;
        Stamp stamp{entry.last_write_time(ec), entry.file_size(ec)};
        if (!ec) files[entry.path().string()] = stamp;
    };
    for (const Folder& folder : m_folders) {
        std::error_code ec;
        if (!folder.recursive) {
            for (const auto& entry : fs::directory_iterator(folder.path, ec)) add(entry);
            continue;
        }
        fs::recursive_directory_iterator it(folder.path, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().filename().string().starts_with(".")) {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            add(*it);
        }
    }
    return files;
}

// Returns one path, enough to name the reload; an empty string means the snapshots are equal.
std::string LiveReload::firstDifference(const Snapshot& before, const Snapshot& after) {
    for (const auto& [path, stamp] : after) {
        auto old = before.find(path);
        if (old == before.end() || !(old->second == stamp)) return path;
    }
    for (const auto& [path, stamp] : before) {
        if (!after.count(path)) return path;  // removed
    }
    return "";
}

void LiveReload::start() {
    m_pendingChange.clear();
    if (m_notify >= 0) {
        readChanges();  // what happened up to now is the starting point
        if (m_notify >= 0) return;
    }
    if (!watchFolders()) m_files = scan();
}

void LiveReload::poll(double now) {
    if (now < m_nextScan) return;
    m_nextScan = now + kScanInterval;
    std::string changed = changeSinceLastLook();
    if (!changed.empty()) {
        m_pendingChange = changed;  // still moving: wait for a quiet scan
        return;
    }
    if (m_pendingChange.empty()) return;
    const std::string why = std::exchange(m_pendingChange, "");
    reloadNow(fs::path(why).filename().string() + " changed");
}

// start also drops a pending change, so a reload by hand while one is waiting is not followed by a
// second.
void LiveReload::reloadNow(const std::string& why) {
    m_reload(why);
    // the reload's own writes (a first-run copy) are not a change
    start();
}
