#pragma once
#include <httplib.h>

#include <chrono>
#include <thread>

// Runs a test server's accept loop on a thread and returns once the loop runs: cpp-httplib ignores a stop() that
// comes before, and the join in the server's teardown would then wait forever (a short test under load hit it).
inline std::thread startListening(httplib::Server& server) {
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread;
}
