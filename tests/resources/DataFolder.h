#pragma once
#include <string>

#include "tests/host/TempFolders.h"

// The temporary data directory of the host's tests, with files named relative to it.
class DataFolder : public TempFolders {
protected:
    std::string path(const std::string& name) const { return dataDir + name; }
    std::string put(const std::string& name, const std::string& data) const {
        write(path(name), data);
        return path(name);
    }
};
