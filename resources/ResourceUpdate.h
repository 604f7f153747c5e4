#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One start's check of the resource files against the resource server, and the download of what is missing or
// different into the data directory. Both halves run on worker threads of their own, one after the other, so the
// main thread never waits on the network or on hashing: the listing worker fetches the resource list and md5.xml
// and decides the pending files; the download worker fetches them. The screen that runs the update polls this
// object. Workers hold it by a shared pointer, so a screen that goes away mid-update leaves them something valid to
// report into; abandon() makes them stop at the next file.
class ResourceUpdate : public std::enable_shared_from_this<ResourceUpdate> {
public:
    // How the listing ended.
    enum class Listing { Running, NoList, NoDigests, Ready };

    // The list's file base and file names, as parsed.
    struct ResourceList {
        std::string fileBase;
        std::vector<std::string> names;
    };

    // root: the resource server's root URL, ending in "/"; dataDir: the data directory, ending in "/".
    static std::shared_ptr<ResourceUpdate> create(const std::string& root, const std::string& channel,
                                                  const std::string& dataDir);

    // Folders that hold the packaged assets (not the data directory): a file md5.xml gives no digest for is never
    // fetched over a packaged file of its name. Set before startListing.
    void setPackagedFolders(std::vector<std::string> folders) { m_packagedFolders = std::move(folders); }
    // Seconds within which the lists and md5.xml must have arrived, all together; 0: each fetch's own limits.
    // Set before startListing.
    void setListingLimit(long seconds) { m_listingLimit = seconds; }
    long listingLimit() const { return m_listingLimit; }

    // Starts the listing worker (once).
    void startListing();
    Listing listing() const { return m_listing.load(std::memory_order_acquire); }
    // Valid once listing() is Ready.
    const std::vector<std::string>& pendingFiles() const { return m_pending; }
    const std::string& fileBase() const { return m_fileBase; }

    // Starts the download worker over the pending files (once, after a Ready listing).
    void startDownload();
    // The worker's reports; the progress figures are those the screen's bar is computed from.
    void OnDownloadProgress(int index, int count);
    void OnDownloadError();
    void OnDownloadEnd();
    bool downloadDone() const { return m_downloadDone.load(); }
    bool downloadFailed() const { return m_downloadFailed.load(); }
    int progressNumerator() const { return m_numerator.load(); }
    int progressDenominator() const { return m_denominator.load(); }
    int progressBase() const { return m_base.load(); }
    // The whole download's progress in percent: finished files and the bytes of the one in flight.
    int progressPercent() const;
    // Files that were not installed, and of those the ones whose content did not match md5.xml.
    int failedFiles() const { return m_failedFiles.load(); }
    int mismatchedFiles() const { return m_mismatchedFiles.load(); }

    // The screen is gone: the workers stop before their next file.
    void abandon() { m_abandoned.store(true); }
    // Whether a worker still runs.
    bool busy() const { return m_workers.load() > 0; }

    // How one file's download ended.
    enum class Install { Installed, Failed, Mismatched };

    // The largest list and md5.xml taken (a file's limit is the transfer's).
    static constexpr long long kListLimit = 1 << 20;
    static constexpr long long kDigestsLimit = 4 << 20;

    // The list text fetched for the channel, or the general one when that is unusable; empty when neither is
    // usable. With a budget (seconds, > 0) both fetches together take at most that long.
    static std::string fetchList(const std::string& root, const std::string& channel, long budgetSeconds = 0);
    // An empty list or an error page.
    static bool isUnusableList(const std::string& text);
    // Entries trimmed; a leading "http://" or "https://" entry becomes the file base (else defaultBase; a "/" is
    // added when it lacks one), then a leading "nothing" marker is dropped. Names that could reach outside the
    // data directory are left out, one log line each, and a name listed twice is kept once.
    static ResourceList parseList(const std::string& text, const std::string& defaultBase);
    // A plain file name: not empty, no "/" or "\", no control character, not starting with ".", and not md5.xml, one of
    // the store's files (or a name beginning with one) or a script.
    static bool isSafeName(const std::string& name);
    // A Lua script's name (ending in ".lua", in any case).
    static bool isScriptName(const std::string& name);
    // The names not up to date in dataDir, in list order (once per occurrence): a file is up to date when it
    // exists and its digest is the one md5.xml gives (a name md5.xml does not mention never is).
    static std::vector<std::string> decidePending(const std::vector<std::string>& names, const std::string& dataDir,
                                                  const std::map<std::string, std::string>& digests,
                                                  const std::atomic<bool>* abandoned = nullptr);
    // The address of a listed name under fileBase: each byte that is not unreserved, "/" or part of a UTF-8
    // sequence is percent-encoded, so "#", "?", "%" and spaces reach the server as part of the name.
    static std::string addressOf(const std::string& fileBase, const std::string& name);
    // Downloads the name's address and installs it as dataDir + name when its digest is the one md5.xml gives (or
    // md5.xml does not mention it); otherwise the previous file stays as it was. Digests compare in any case.
    // progress, when set, hears the bytes of the transfer as they come.
    static Install installFile(const std::string& fileBase, const std::string& name, const std::string& dataDir,
                               const std::map<std::string, std::string>& digests,
                               const std::function<void(long long now, long long total)>& progress = {});
    // Removes what a killed update left in dataDir: its staged files and part files no download holds.
    static void removeLeftovers(const std::string& dataDir);

private:
    ResourceUpdate(std::string root, std::string channel, std::string dataDir);
    void runListing();
    void runDownload();
    bool isPackaged(const std::string& name) const;

    const std::string m_root;
    const std::string m_channel;
    const std::string m_dataDir;

    // Written by the listing worker before it publishes m_listing, read by the main thread after.
    std::vector<std::string> m_pending;
    std::string m_fileBase;
    std::map<std::string, std::string> m_digests;
    std::atomic<Listing> m_listing = Listing::Running;

    std::atomic<bool> m_downloadDone = false;
    std::atomic<bool> m_downloadFailed = false;
    std::atomic<int> m_numerator = 0;
    std::atomic<int> m_denominator = 1;
    std::atomic<int> m_base = 0;

    std::atomic<int> m_finishedFiles = 0;
    std::atomic<long long> m_fileNow = 0;
    std::atomic<long long> m_fileTotal = 0;
    std::atomic<int> m_failedFiles = 0;
    std::atomic<int> m_mismatchedFiles = 0;

    std::vector<std::string> m_packagedFolders;
    long m_listingLimit = 0;

    std::atomic<bool> m_abandoned = false;
    std::atomic<int> m_workers = 0;
    bool m_listingStarted = false;
    bool m_downloadStarted = false;
};
