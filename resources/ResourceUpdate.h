#pragma once
#include <atomic>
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

    // The screen is gone: the workers stop before their next file.
    void abandon() { m_abandoned.store(true); }
    // Whether a worker still runs.
    bool busy() const { return m_workers.load() > 0; }

    // The list text fetched for the channel, or the general one when that is unusable; empty when neither is
    // usable.
    static std::string fetchList(const std::string& root, const std::string& channel);
    // An empty list or an error page.
    static bool isUnusableList(const std::string& text);
    // Entries trimmed; a leading "http://" entry becomes the file base (else defaultBase), then a leading "nothing"
    // marker is dropped. Names that could reach outside the data directory are left out, one log line each.
    static ResourceList parseList(const std::string& text, const std::string& defaultBase);
    // A plain file name: not empty, no "/" or "\", no control character, not starting with ".", and not md5.xml, one of the
    // store's files or a script.
    static bool isSafeName(const std::string& name);
    // A Lua script's name (ending in ".lua", in any case).
    static bool isScriptName(const std::string& name);
    // The names not up to date in dataDir, in list order (once per occurrence): a file is up to date when it
    // exists and its digest is the one md5.xml gives (a name md5.xml does not mention never is).
    static std::vector<std::string> decidePending(const std::vector<std::string>& names, const std::string& dataDir,
                                                  const std::map<std::string, std::string>& digests,
                                                  const std::atomic<bool>* abandoned = nullptr);
    // Downloads fileBase + name and installs it as dataDir + name when its digest is the one md5.xml gives (or
    // md5.xml does not mention it); otherwise the previous file stays as it was and the download counts as failed.
    static bool installFile(const std::string& fileBase, const std::string& name, const std::string& dataDir,
                            const std::map<std::string, std::string>& digests);

private:
    ResourceUpdate(std::string root, std::string channel, std::string dataDir);
    void runListing();
    void runDownload();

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

    std::atomic<bool> m_abandoned = false;
    std::atomic<int> m_workers = 0;
    bool m_listingStarted = false;
    bool m_downloadStarted = false;
};
