// A login answer as the loading screen takes it: read by the channel, its catalogues and, when accepted, the
// player's data written into a real encrypted store through DatabaseDao, then read back as the screens read it.
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/LoginStore.h"
#include "store/DatabaseDao.h"
#include "store/db/Exception.h"
#include "util/TypeUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        quietEngineLog();
        ::setenv("TOVA_DATA_DIR", fuzzFolder().c_str(), 1);
        ::setenv("TOVA_MAC", "02:00:00:00:00:01", 1);
        TypeUtil::init();
        DatabaseDao::initdb();
        return true;
    }();
    (void)ready;
    ResponseObject response = HttpClient::readAnswer("login", std::string(reinterpret_cast<const char*>(data), size));
    auto* answer = dynamic_cast<LoginResponse*>(response.object);
    if (!answer) std::abort();  // the login exchange always has its class
    try {
        LoginStore::storeCatalogues(*answer);
        if (answer->success) LoginStore::storePlayer(*answer, true);
    } catch (const db::Exception&) {
        // the store refused a row; the screen logs it and goes on
    }
    if (engine::Array* levels = DatabaseDao::getLevelInfos()) (void)levels->count();
    if (engine::Array* users = DatabaseDao::getUserInfos()) (void)users->count();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
