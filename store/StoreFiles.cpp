/*
 * Removes, sets aside or recognises the database file together with its SQLite companions. The
 * suffix list is shared by all three methods, so a companion added there is covered by each of
 * them.
 */
#include "store/StoreFiles.h"

#include <filesystem>
#include <system_error>

#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"

namespace {
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
}

void StoreFiles::remove(const std::string& fileName) {
    FileUtil::remove(fileName);
    for (const char* suffix : kCompanions) FileUtil::remove(fileName + suffix);
}

// If ".unreadable-1" is taken, ".unreadable-2" is tried, and so on. A failed existence check ends
// the search, since otherwise it could loop forever. The database moves first, so when that fails
// its companions are still beside it.
std::string StoreFiles::moveAside(const std::string& fileName) {
    std::string target;
    for (int n = 1;; ++n) {
        target = fileName + ".unreadable-" + std::to_string(n);
        std::error_code error;
        if (!std::filesystem::exists(target, error) && !error) break;
        if (error) return std::string();
    }
    std::error_code error;
    std::filesystem::rename(fileName, target, error);
    if (error) return std::string();
    for (const char* suffix : kCompanions) {
        std::error_code ignored;  // most companions do not exist
        if (std::filesystem::exists(fileName + suffix, ignored)) {
            std::filesystem::rename(fileName + suffix, target + suffix, ignored);
        }
    }
    return target;
}

// Compares whole names, so a name with a directory in front does not match.
bool StoreFiles::isStoreFile(const std::string& name) {
    if (name == ResourceMgr::kVersionFileName) return true;
    const std::string database = DatabaseDao::kDatabaseName;
    if (name == database) return true;
    for (const char* suffix : kCompanions)
        if (name == database + suffix) return true;
    return false;
}
