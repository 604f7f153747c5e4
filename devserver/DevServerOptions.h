#pragma once
#include <filesystem>
#include <string>

namespace devserver {

struct DevServerOptions {
    int port = 8080;  // 0: the system picks a free port
    std::string bind = "127.0.0.1";
    std::filesystem::path content = "game/server";
    std::filesystem::path data = "out/devserver";
    // The address clients reach this server under ("http://192.168.1.5:8080/"), for links it hands out; empty: the
    // address each request was sent to.
    std::string publicUrl;
    // A pause before each resource file under /res6/ is sent (not the lists), so that a download on a fast local
    // link can be watched.
    int resourceDelayMs = 0;
};

}  // namespace devserver
