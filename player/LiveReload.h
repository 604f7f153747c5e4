#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Watches the game's files (the assets folder with its subfolders, the flat data directory) and asks for a
// reload once a change has settled: a scan every quarter second on the player's clock, and the reload when the
// scan after a change saw nothing new, so an editor's save or a copied folder gives one reload. The store's own
// files, downloaded pictures, hidden and editor backup files do not count.
class LiveReload {
public:
    struct Folder {
        std::string path;
        bool recursive;
    };
    using Reload = std::function<void(const std::string& why)>;

    LiveReload(std::vector<Folder> folders, Reload reload);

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

    std::vector<Folder> m_folders;
    Reload m_reload;
    std::function<bool(const std::string&)> m_ignored;
    Snapshot m_files;
    std::string m_pendingChange;  // changed, waiting for a quiet scan
    double m_nextScan = 0;
};
