#pragma once
#include <string>

// The host's content facade for the scripts and the screens; all functions are static.
class ResourceMgr {
public:
    // The plaintext of the encrypted data file of that name in the data directory (the name is used as it stands,
    // no extension is added). Empty when the file is missing or does not decrypt.
    static std::string readCryptFile(const std::string& name);
    // The whole file, resolved through the file utilities (so the data-directory overlay applies), bytes as they
    // are; empty when it cannot be read.
    static std::string readFile(const std::string& name);

    // The store version built into this release.
    static std::string getdbVersion();
    // The store version recorded in the data directory's "db_version.config"; "1.0" when the file is missing or
    // holds no string "version".
    static std::string getdbVersionOld();
    // Replaces the recorded version; a file that cannot be written is not reported.
    static void updatedbVersion(const std::string& version);
};
