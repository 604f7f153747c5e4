#include "player/LiveReload.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr double kScanInterval = 0.25;

bool isHexDigest(const std::string& name) {
    return name.size() == 32 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}
}  // namespace

LiveReload::LiveReload(std::vector<Folder> folders, Reload reload)
    : m_folders(std::move(folders)), m_reload(std::move(reload)) {}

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
    m_files = scan();
    m_pendingChange.clear();
}

void LiveReload::poll(double now) {
    if (now < m_nextScan) return;
    m_nextScan = now + kScanInterval;
    Snapshot files = scan();
    if (m_ignored) {
        // a save that replaced a file of the last scan is neither a change nor a removal
        std::erase_if(m_files, [this](const auto& entry) { return m_ignored(entry.first); });
    }
    std::string changed = firstDifference(m_files, files);
    m_files = std::move(files);
    if (!changed.empty()) {
        m_pendingChange = changed;  // still moving: wait for a quiet scan
        return;
    }
    if (m_pendingChange.empty()) return;
    const std::string why = std::exchange(m_pendingChange, "");
    reloadNow(fs::path(why).filename().string() + " changed");
}

void LiveReload::reloadNow(const std::string& why) {
    m_reload(why);
    // the reload's own writes (a first-run copy) are not a change
    start();
}
