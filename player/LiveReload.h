#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Watches the game's files (the assets folder with its subfolders, the flat data directory) and asks for a
// reload once a change has settled: the system tells of changes (inotify), which are looked at every quarter second
// on the player's clock, and the reload comes when the look after a change saw nothing new, so an editor's save or
// a copied folder gives one reload. The store's own files, downloaded pictures, hidden and editor backup files do
// not count. Where the system cannot watch (no inotify, or its watches used up) the folders are scanned instead.
class LiveReload {
public:
    struct Folder {
        std::string path;
        bool recursive;
    };
    using Reload = std::function<void(const std::string& why)>;

    LiveReload(std::vector<Folder> folders, Reload reload);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // Takes the files as they are now as the starting point (after the launch has written its own).
    void start();
    // now: the player's clock in seconds.
    void poll(double now);
    // F6: reloads at once, whatever changed.
    void reloadNow(const std::string& why);

    // Whether a file of this name is one whose change reloads the game.
    static bool watches(const std::string& fileName);
    // Paths the game writes itself while it runs (its saves), which must not restart it.
    void setIgnored(std::function<bool(const std::string& path)> ignored) { m_ignored = std::move(ignored); }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size;
        bool operator==(const Stamp&) const = default;
    };
    using Snapshot = std::map<std::string, Stamp>;
    Snapshot scan() const;
    static std::string firstDifference(const Snapshot& before, const Snapshot& after);
    // inotify: watches every folder (and, for a recursive one, its subfolders); false when that cannot be done.
    bool watchFolders();
    void watchTree(const std::string& path, bool recursive);
    void closeWatches();
    // The first change the system told of since the last call ("" when none).
    std::string readChanges();
    // What changed since the last look, by either means.
    std::string changeSinceLastLook();

    int m_notify = -1;
    struct Watched {
        std::string path;
        bool recursive;
    };
    std::map<int, Watched> m_watched;  // by watch descriptor

    std::vector<Folder> m_folders;
    Reload m_reload;
    std::function<bool(const std::string&)> m_ignored;
    Snapshot m_files;
    std::string m_pendingChange;  // changed, waiting for a quiet scan
    double m_nextScan = 0;
};
