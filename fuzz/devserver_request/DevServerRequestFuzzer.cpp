// A request body to one of the devserver's twelve game actions (the first byte picks it), handled as the server
// handles it: parsed, checked and run against the sample content and a store of its own. The same text is also
// taken as a file name for the resource routes.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "devserver/Content.h"
#include "devserver/GameActions.h"
#include "devserver/GameStore.h"
#include "devserver/JsonText.h"
#include "devserver/ResourceFolder.h"
#include "fuzz/FuzzExchanges.h"
#include "fuzz/FuzzFiles.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(TOVA_SOURCE_DIR) / "game/server";

// A store on /dev/shm, started afresh now and then: every login of a new device adds a player, and each answer
// lists every player, so a store that only grows would slow the run down.
class Server {
public:
    Server() : folder_("/dev/shm/tova-fuzz-devserver-" + std::to_string(::getpid())) {
        std::string error;
        if (!content_.load(kContent, &error)) {
            std::fprintf(stderr, "content: %s\n", error.c_str());
            std::abort();
        }
        restart();
    }
    ~Server() {
        actions_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    devserver::GameActions& actions() {
        if (++handled_ % 2000 == 0) restart();
        return *actions_;
    }
    const devserver::Content& content() const { return content_; }

private:
    void restart() {
        actions_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
        store_ = std::make_unique<devserver::GameStore>();
        std::string error;
        if (!store_->open(folder_, &error)) {
            std::fprintf(stderr, "store: %s\n", error.c_str());
            std::abort();
        }
        actions_ = std::make_unique<devserver::GameActions>(content_, *store_);
    }

    std::filesystem::path folder_;
    devserver::Content content_;
    std::unique_ptr<devserver::GameStore> store_;
    std::unique_ptr<devserver::GameActions> actions_;
    long handled_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    quietEngineLog();
    static Server server;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Json::Value body;
    std::string error;
    if (devserver::parseJson(text, &body, &error)) {
        devserver::ActionResult result =
            server.actions().handle(kExchanges[data[0] % kExchangeCount], body, "http://127.0.0.1:1/");
        if (result.status == 200 && !result.body.isObject()) std::abort();  // an answer is always an object
    }
    if (devserver::ResourceFolder::plainName(text)) {
        devserver::ResourceFolder(server.content().resourceDir()).read(text);
    }
    return 0;
}
