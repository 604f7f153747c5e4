/*
 * Serves one picture over HTTP on a background thread and logs the requested paths, so that a test
 * can look at a download while it is still waiting. One mutex and one condition variable guard the
 * log and the release flag, which the request handlers share with the test's thread.
 */
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/render/RenderTestSupport.h"
#include "tests/support/ListeningServer.h"

// The bytes of a one-colour PNG, written through scratch.
inline std::string pngBytes(const std::filesystem::path& scratch, int width, int height) {
    writePng(scratch, width, height, {200, 100, 50, 255});
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pictures on 127.0.0.1: /ok/* answer the picture given unless the name says "missing" (404), /held/* wait until
// released. Every path asked for is recorded.
struct PictureServer {
    explicit PictureServer(std::string picture) : picture(std::move(picture)) {
        server.Get(R"(/ok/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            record(req.path);
            if (req.path.find("missing") != std::string::npos)
                res.status = 404;
            else
                res.set_content(this->picture, "image/png");
        });
        server.Get(R"(/held/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            record(req.path);
            // record() has already given the mutex back; it is not recursive, so locking it before
            // that call would deadlock.
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return released; });
            res.set_content(this->picture, "image/png");
        });
        // The port is bound before the thread starts, so url() is valid as soon as the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = startListening(server);
    }
    ~PictureServer() {
        // Held handlers must be let go first, or stopping and joining would wait for them for
        // ever.
        release();
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    void record(const std::string& path) {
        std::lock_guard lock(mutex);
        asked.push_back(path);
        changed.notify_all();
    }
    std::vector<std::string> askedFor() {
        std::lock_guard lock(mutex);
        return asked;
    }
    void waitUntilAsked(size_t count) {
        std::unique_lock lock(mutex);
        // Gives up after ten seconds without reporting it, so the caller still has to check
        // askedFor().
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return asked.size() >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::string picture;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> asked;
    bool released = false;
};
