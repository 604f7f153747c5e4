#pragma once
#include <optional>
#include <string>

// Files a game's scripts keep in the data directory (a saved best score, settings of their own), by names
// relative to it. A write goes to a hidden name beside the file, is synced, and then renamed over it, so a crash
// or a full disk leaves either the old file or the new one, never a part of either.
class DataFiles {
public:
    // The data directory, ending with "/".
    static std::string directory();
    // Whether name may be used: relative to the data directory, subfolders allowed, not empty and not ending in
    // "/", without "..", a leading "/" or a control character. False and the reason in why otherwise.
    static bool checkName(const std::string& name, std::string* why);
    // Writes text to the file (and its folders), replacing it whole; false, with a log line, when it cannot. The
    // name must have passed checkName.
    static bool write(const std::string& name, const std::string& text);
    // The whole file; none when it is missing or cannot be read (anything but a regular file, or a file above
    // the readers' size limit, with a log line). The name must have passed checkName.
    static std::optional<std::string> read(const std::string& name);
    // Whether path is a file write() has replaced during this run (the player's live reload leaves those alone:
    // a game that saves its score must not restart itself).
    static bool writtenThisRun(const std::string& path);
};
