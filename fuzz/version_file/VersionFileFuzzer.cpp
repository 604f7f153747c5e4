// The store's version file (db_version.config) as the store's opening reads it: whatever it holds, the store
// opens, and a store whose version the file does not confirm is set aside or started afresh, never left broken.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"

namespace {
// Stores set aside by earlier inputs would pile up over millions of runs.
void removeKeptCopies() {
    DIR* dir = ::opendir(fuzzFolder().c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.find(".unreadable-") != std::string::npos) ::unlink((fuzzFolder() + name).c_str());
    }
    ::closedir(dir);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        quietEngineLog();
        ::setenv("TOVA_DATA_DIR", fuzzFolder().c_str(), 1);
        ::setenv("TOVA_MAC", "02:00:00:00:00:02", 1);
        return true;
    }();
    (void)ready;
    writeFuzzInput(ResourceMgr::kVersionFileName, data, size);
    const std::string version = ResourceMgr::getdbVersionOld();
    // Opening the store derives its key, slow on purpose: it opens when what the file says changes in kind (the
    // store's own version, another one) and on every 32nd input besides.
    const int kind = version == ResourceMgr::getdbVersion() ? 0 : 1;
    static int lastKind = -1;
    static unsigned inputs = 0;
    if (kind != lastKind || ++inputs % 32 == 0) {
        lastKind = kind;
        writeFuzzInput(ResourceMgr::kVersionFileName, data, size);
        DatabaseDao::initdb();
        if (!DatabaseDao::getLevelInfos()) std::abort();  // the store is open, whatever the file held
        removeKeptCopies();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
