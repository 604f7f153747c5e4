#pragma once
#include <set>
#include <string>

// A start that keeps dying recovers. Every launch notes in the data directory that a start is under way; the note
// goes once the game has run for kClearAfterSeconds (or the host shuts down in order). A launch that finds the
// notes of two earlier starts still there takes it that something the update installed ends the program: it moves
// every downloaded file (never the store, its version file or the game's own files) into the folder
// kQuarantineFolder and starts on the packaged files, which the next update replaces again. On a phone there is no
// other way out of a game that crashes at launch.
class StartGuard {
public:
    static constexpr char kNoteName[] = ".tova-starts";  // a dot name is never a resource name
    static constexpr char kQuarantineFolder[] = "quarantine";
    static constexpr int kFailedStartsBeforeQuarantine = 2;
    static constexpr float kClearAfterSeconds = 10;

    // At launch, before anything reads a file of the data directory: counts this start, and quarantines the
    // downloaded files when the starts before it never ended well. Returns whether it quarantined.
    static bool begin(const std::string& dataDirectory);
    // Clears the note kClearAfterSeconds of running frames from now (the director's scheduler).
    static void scheduleClear();
    // The start ended well: its note goes.
    static void clear();

    // The files of the data directory that belong to the player and are never moved: the store and its companions
    // and kept copies, the store's version file, this note.
    static bool isKept(const std::string& baseName);
    // Whether a file of the data directory came from the network: md5.xml, a name it lists (listed) or a screen's
    // picture (named by the MD5 of its address); never a kept file.
    static bool isDownloaded(const std::string& baseName, const std::set<std::string>& listed);
    // Removes what a killed update left and moves every downloaded plain file of dataDirectory (isDownloaded, or
    // of a name the packaged assets hold) into dataDirectory + kQuarantineFolder; the number moved.
    static int quarantine(const std::string& dataDirectory);

private:
    static std::string s_notePath;
    static unsigned s_clearEntry;
};
