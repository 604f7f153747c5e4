#pragma once
#include <string>

// The host's content facade for the scripts and the screens; all functions are static.
class ResourceMgr {
public:
    // The plaintext of the encrypted data file of that name in the data directory (the name is used as it stands,
    // no extension is added). Empty when the file is missing or does not decrypt.
    static std::string readCryptFile(const std::string& name);
};
