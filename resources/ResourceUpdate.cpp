#include "resources/ResourceUpdate.h"

#include <cstdio>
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

std::string ResourceUpdate::fetchList(const std::string& root, const std::string& channel) {
    OSLib::UrlTransfer transfer;
    std::string text = transfer.doGet(root + kListName + "." + channel, kListTimeoutSeconds);
    if (isUnusableList(text)) text = transfer.doGet(root + kListName, kListTimeoutSeconds);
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
    if (first < entries.size() && startsWith(entries[first], "http://")) list.fileBase = entries[first++];
    if (first < entries.size() && startsWith(entries[first], "nothing")) ++first;
    for (size_t i = first; i < entries.size(); ++i) {
        if (isSafeName(entries[i])) {
            list.names.push_back(entries[i]);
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

bool ResourceUpdate::installFile(const std::string& fileBase, const std::string& name, const std::string& dataDir,
                                 const std::map<std::string, std::string>& digests) {
    // A hidden name of its own: no resource file can have it (isSafeName), so nothing is overwritten before the
    // digest has been checked.
    const std::string staged = dataDir + "." + name + ".new";
    OSLib::UrlTransfer transfer;
    if (transfer.init() != 0) return false;
    if (transfer.downloadFile(fileBase + name, staged, nullptr, nullptr, nullptr, nullptr) != 0) return false;
    const std::string expected = digestOf(digests, name);
    if (!expected.empty() && !FileUtil::equal(staged, expected)) {
        engine::log("resource %s: digest %s, md5.xml gives %s; not installed", name.c_str(),
                    FileUtil::digest(staged).c_str(), expected.c_str());
        std::remove(staged.c_str());
        return false;
    }
    if (std::rename(staged.c_str(), (dataDir + name).c_str()) != 0) {
        std::remove(staged.c_str());
        return false;
    }
    return true;
}

void ResourceUpdate::runListing() {
    const std::string text = fetchList(m_root, m_channel);
    if (text.empty()) {
        m_listing.store(Listing::NoList, std::memory_order_release);
        return;
    }
    {
        OSLib::UrlTransfer transfer;
        if (transfer.init() != 0 || transfer.downloadFile(m_root + kFolder + kDigestsName, m_dataDir + kDigestsName,
                                                          nullptr, nullptr, nullptr, nullptr) != 0) {
            m_listing.store(Listing::NoDigests, std::memory_order_release);
            return;
        }
    }
    HXmlParse digests;
    if (!digests.initHXmlParse(m_dataDir + kDigestsName)) engine::log("cannot read md5.xml: not well-formed");
    m_digests = digests.entries();
    ResourceList list = parseList(text, m_root + kFolder);
    m_fileBase = list.fileBase;
    m_pending = decidePending(list.names, m_dataDir, m_digests, &m_abandoned);
    m_listing.store(Listing::Ready, std::memory_order_release);
}

void ResourceUpdate::runDownload() {
    GamePlatform::lockScreen(true);
    const int count = static_cast<int>(m_pending.size());
    for (int i = 0; i < count; ++i) {
        if (m_abandoned.load()) return;
        if (!installFile(m_fileBase, m_pending[static_cast<size_t>(i)], m_dataDir, m_digests)) {
            OnDownloadError();
            return;
        }
        OnDownloadProgress(i, count);
    }
    OnDownloadEnd();
}
