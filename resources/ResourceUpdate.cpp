#include "resources/ResourceUpdate.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"
#include "host/platform/GamePlatform.h"
#include "resources/FileUtil.h"
#include "resources/HXmlParse.h"
#include "resources/UrlTransfer.h"
#include "store/StoreFiles.h"
#include "util/StringUtil.h"

namespace {

constexpr long kListTimeoutSeconds = 120;
constexpr char kListName[] = "res6.list";
constexpr char kFolder[] = "res6/";
constexpr char kDigestsName[] = "md5.xml";

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A name from the server as it can be shown on one log line: control bytes escaped.
std::string printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string digestOf(const std::map<std::string, std::string>& digests, const std::string& name) {
    auto found = digests.find(name);
    return found == digests.end() ? std::string() : found->second;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The staged name of a download: hidden, so no resource file can have it (isSafeName) and nothing is overwritten
// before the digest has been checked.
std::string stagedName(const std::string& name) {
    return "." + name + ".new";
}

// A budget shared by the fetches of one listing: each gets what is left of it (at least a second).
class Budget {
public:
    explicit Budget(long seconds)
        : m_limited(seconds > 0), m_end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {}
    bool spent() const { return m_limited && std::chrono::steady_clock::now() >= m_end; }
    long seconds(long otherwise) const {
        if (!m_limited) return otherwise;
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(m_end - std::chrono::steady_clock::now());
        return left.count() > 1 ? static_cast<long>(left.count()) : 1;
    }

private:
    bool m_limited;
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace

std::shared_ptr<ResourceUpdate> ResourceUpdate::create(const std::string& root, const std::string& channel,
                                                       const std::string& dataDir) {
    return std::shared_ptr<ResourceUpdate>(new ResourceUpdate(root, channel, dataDir));
}

ResourceUpdate::ResourceUpdate(std::string root, std::string channel, std::string dataDir)
    : m_root(std::move(root)), m_channel(std::move(channel)), m_dataDir(std::move(dataDir)) {}

void ResourceUpdate::startListing() {
    if (m_listingStarted) return;
    m_listingStarted = true;
    ++m_workers;
    std::thread([self = shared_from_this()] {
        self->runListing();
        --self->m_workers;
    }).detach();
}

void ResourceUpdate::startDownload() {
    if (m_downloadStarted || listing() != Listing::Ready) return;
    m_downloadStarted = true;
    ++m_workers;
    std::thread([self = shared_from_this()] {
        self->runDownload();
        --self->m_workers;
    }).detach();
}

void ResourceUpdate::OnDownloadProgress(int index, int count) {
    m_numerator.store(index);
    m_denominator.store(count > 0 ? count : 1);
    m_base.store(0);
}

void ResourceUpdate::OnDownloadError() {
    m_downloadFailed.store(true);
    m_downloadDone.store(true);
}

// The text catalogue is not reloaded here: the screen does that on the main thread, where it is read.
void ResourceUpdate::OnDownloadEnd() {
    m_downloadDone.store(true);
}

int ResourceUpdate::progressPercent() const {
    const int count = m_denominator.load();
    const long long total = m_fileTotal.load();
    const long long now = m_fileNow.load();
    const int inFlight = total > 0 && now < total ? static_cast<int>(now * 100 / total) : 0;
    const int percent = (m_finishedFiles.load() * 100 + inFlight) / (count > 0 ? count : 1);
    return percent < 100 ? percent : 100;
}

std::string ResourceUpdate::fetchList(const std::string& root, const std::string& channel, long budgetSeconds) {
    const Budget budget(budgetSeconds);
    OSLib::UrlTransfer transfer;
    std::string text =
        transfer.doGet(root + kListName + "." + channel, budget.seconds(kListTimeoutSeconds), kListLimit);
    if (isUnusableList(text) && !budget.spent())
        text = transfer.doGet(root + kListName, budget.seconds(kListTimeoutSeconds), kListLimit);
    return isUnusableList(text) ? std::string() : text;
}

bool ResourceUpdate::isUnusableList(const std::string& text) {
    const std::string trimmed = StringUtil::trim(text);
    return trimmed.empty() || startsWith(trimmed, "<html>");
}

ResourceUpdate::ResourceList ResourceUpdate::parseList(const std::string& text, const std::string& defaultBase) {
    ResourceList list;
    list.fileBase = defaultBase;
    std::vector<std::string> entries;
    for (const std::string& entry : StringUtil::split(text, ",")) entries.push_back(StringUtil::trim(entry));
    size_t first = 0;
    if (first < entries.size() && (startsWith(entries[first], "http://") || startsWith(entries[first], "https://"))) {
        list.fileBase = entries[first++];
        if (list.fileBase.back() != '/') list.fileBase += '/';
    }
    if (first < entries.size() && startsWith(entries[first], "nothing")) ++first;
    std::set<std::string> seen;
    for (size_t i = first; i < entries.size(); ++i) {
        if (isSafeName(entries[i])) {
            if (seen.insert(entries[i]).second) list.names.push_back(entries[i]);
        } else {
            engine::log("resource list: skipped the name \"%s\"", printable(entries[i]).c_str());
        }
    }
    return list;
}

// "." and ".." start with a dot, so they are refused with every other hidden name (a download's own part files
// are hidden too).
//
// The store's files and md5.xml share the data directory with the resources but are never resources: a list that
// names them would replace the player's store, or the digests the files are checked against, with the server's.
//
// Scripts are code, and a file in the data directory replaces the packaged one of its name: an update fetched over
// plain HTTP and checked only against digests from the same server never brings one.
bool ResourceUpdate::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name == kDigestsName || StoreFiles::isStoreFile(name)) return false;
    if (isScriptName(name)) return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool ResourceUpdate::isScriptName(const std::string& name) {
    static constexpr char kScript[] = ".lua";
    constexpr std::size_t n = sizeof kScript - 1;
    if (name.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[name.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScript[i]) return false;
    }
    return true;
}

std::vector<std::string> ResourceUpdate::decidePending(const std::vector<std::string>& names,
                                                       const std::string& dataDir,
                                                       const std::map<std::string, std::string>& digests,
                                                       const std::atomic<bool>* abandoned) {
    std::vector<std::string> pending;
    for (const std::string& name : names) {
        if (abandoned && abandoned->load()) break;
        const std::string path = dataDir + name;
        if (!(FileUtil::exist(path) && FileUtil::equal(path, digestOf(digests, name)))) pending.push_back(name);
    }
    return pending;
}

std::string ResourceUpdate::addressOf(const std::string& fileBase, const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = fileBase;
    for (unsigned char c : name) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/' || c >= 0x80) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

ResourceUpdate::Install ResourceUpdate::installFile(const std::string& fileBase, const std::string& name,
                                                    const std::string& dataDir,
                                                    const std::map<std::string, std::string>& digests,
                                                    const std::function<void(long long, long long)>& progress) {
    const std::string staged = dataDir + stagedName(name);
    OSLib::UrlTransfer transfer;
    if (transfer.init() != 0) return Install::Failed;
    if (progress) transfer.setProgressListener(progress);
    if (transfer.downloadFile(addressOf(fileBase, name), staged, nullptr, nullptr, nullptr, nullptr) != 0) {
        engine::log("resource %s: download failed; not installed", printable(name).c_str());
        return Install::Failed;
    }
    const std::string expected = lowerCase(digestOf(digests, name));
    if (!expected.empty() && !FileUtil::equal(staged, expected)) {
        engine::log("resource %s: digest %s, md5.xml gives %s; not installed", printable(name).c_str(),
                    FileUtil::digest(staged).c_str(), expected.c_str());
        std::remove(staged.c_str());
        return Install::Mismatched;
    }
    if (std::rename(staged.c_str(), (dataDir + name).c_str()) != 0) {
        std::remove(staged.c_str());
        return Install::Failed;
    }
    return Install::Installed;
}

// Staged files are hidden names ending in ".new"; their part files, and the part files a killed transfer of
// md5.xml left, add ".part" or ".XXXXXX.part". The screens' pictures have part files of their own (their names are
// digests, never hidden), which this leaves alone, and a part file that a download still holds stays.
void ResourceUpdate::removeLeftovers(const std::string& dataDir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        const std::string name = entry.path().filename().string();
        const bool staged = name.size() > 1 && name[0] == '.' && endsWith(name, ".new");
        const bool part = endsWith(name, ".part") &&
                          ((name[0] == '.' && name.find(".new.") != std::string::npos) || startsWith(name, "md5.xml."));
        if (!staged && !part) continue;
        if (part && OSLib::UrlTransfer::isPartInUse(entry.path().string())) continue;
        std::error_code ignored;
        if (std::filesystem::remove(entry.path(), ignored))
            engine::log("resource update: removed the leftover %s", printable(name).c_str());
    }
}

bool ResourceUpdate::isPackaged(const std::string& name) const {
    std::error_code error;
    for (const std::string& folder : m_packagedFolders) {
        if (folder.empty() || folder == m_dataDir) continue;
        if (std::filesystem::exists(std::filesystem::path(folder) / name, error)) return true;
    }
    return false;
}

// md5.xml comes to a staged name and replaces the data directory's only when it parses and names files: an empty
// or broken one would turn off every digest check, so the previous one stays and this start updates nothing.
void ResourceUpdate::runListing() {
    removeLeftovers(m_dataDir);
    const Budget budget(m_listingLimit);
    const std::string text = fetchList(m_root, m_channel, m_listingLimit);
    if (text.empty()) {
        m_listing.store(Listing::NoList, std::memory_order_release);
        return;
    }
    ResourceList list = parseList(text, m_root + kFolder);
    const std::string staged = m_dataDir + stagedName(kDigestsName);
    {
        OSLib::UrlTransfer transfer;
        transfer.setMaxBytes(kDigestsLimit);
        transfer.setTimeout(budget.seconds(1500));
        if (budget.spent() || transfer.init() != 0 ||
            transfer.downloadFile(m_root + kFolder + kDigestsName, staged, nullptr, nullptr, nullptr, nullptr) != 0) {
            m_listing.store(Listing::NoDigests, std::memory_order_release);
            return;
        }
    }
    HXmlParse digests;
    const bool parsed = digests.initHXmlParse(staged);
    if (!parsed || digests.entries().empty()) {
        engine::log("md5.xml from the server %s: the previous one is kept",
                    parsed ? "names no file" : "does not parse");
        std::remove(staged.c_str());
        if (!list.names.empty()) {
            m_listing.store(Listing::NoDigests, std::memory_order_release);
            return;
        }
    } else if (std::rename(staged.c_str(), (m_dataDir + kDigestsName).c_str()) != 0) {
        std::remove(staged.c_str());
        m_listing.store(Listing::NoDigests, std::memory_order_release);
        return;
    }
    m_digests.clear();
    for (const auto& [name, digest] : digests.entries()) m_digests[name] = lowerCase(StringUtil::trim(digest));
    // Without a digest nothing vouches for a download, so it never replaces a packaged file.
    std::vector<std::string> names;
    for (const std::string& name : list.names) {
        if (digestOf(m_digests, name).empty() && isPackaged(name)) {
            engine::log("resource %s: md5.xml gives no digest; the packaged file stays", printable(name).c_str());
            continue;
        }
        names.push_back(name);
    }
    m_fileBase = list.fileBase;
    m_pending = decidePending(names, m_dataDir, m_digests, &m_abandoned);
    m_listing.store(Listing::Ready, std::memory_order_release);
}

// One file that fails is not installed and the others go on; the failures are counted and reported once, when
// the last file is over. They are not up to date at the next start, so only they are fetched again then.
void ResourceUpdate::runDownload() {
    GamePlatform::lockScreen(true);
    const int count = static_cast<int>(m_pending.size());
    m_denominator.store(count > 0 ? count : 1);
    auto progress = [this](long long now, long long total) {
        m_fileTotal.store(total);
        m_fileNow.store(now);
    };
    for (int i = 0; i < count; ++i) {
        if (m_abandoned.load()) return;
        m_fileNow.store(0);
        m_fileTotal.store(0);
        const Install result =
            installFile(m_fileBase, m_pending[static_cast<size_t>(i)], m_dataDir, m_digests, progress);
        if (result != Install::Installed) ++m_failedFiles;
        if (result == Install::Mismatched) ++m_mismatchedFiles;
        m_fileTotal.store(0);
        ++m_finishedFiles;
        OnDownloadProgress(i, count);
    }
    if (m_failedFiles.load() > 0) {
        OnDownloadError();
    } else {
        OnDownloadEnd();
    }
}
