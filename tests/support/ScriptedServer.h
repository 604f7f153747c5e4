#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ListeningServer.h"

// A server on a free port of 127.0.0.1 that answers every GET and POST from a table of paths the test fills:
// status and body per path, 404 for any other. A held path waits to answer until the test releases it (at most
// ten seconds), so a test can stop a client half way through its work. Every request's path and body are recorded.
class ScriptedServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    ScriptedServer() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer{404, ""};
            {
                std::unique_lock lock(m_mutex);
                m_hits.push_back(req.path);
                m_bodies.emplace_back(req.path, req.body);
                m_changed.notify_all();
                m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_held.count(req.path); });
                auto found = m_answers.find(req.path);
                if (found != m_answers.end()) answer = found->second;
            }
            res.status = answer.status;
            res.set_content(answer.body, "application/octet-stream");
        };
        m_server.set_keep_alive_max_count(1);  // a stop does not wait for idle client connections
        m_server.Get(".*", handle);
        m_server.Post(".*", handle);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = startListening(m_server);
    }
    ~ScriptedServer() {
        releaseAll();
        m_server.stop();
        m_thread.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    void set(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_answers[path] = Answer{status, std::move(body)};
    }
    void hold(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_held.insert(path);
    }
    void release(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_held.erase(path);
        m_changed.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(m_mutex);
        m_held.clear();
        m_changed.notify_all();
    }
    std::vector<std::string> hits() const {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    int hitCount(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const std::string& hit : m_hits) count += hit == path;
        return count;
    }
    // The bodies path was sent, in order.
    std::vector<std::string> bodies(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> sent;
        for (const auto& [hit, body] : m_bodies)
            if (hit == path) sent.push_back(body);
        return sent;
    }
    // Waits (at most ten seconds) until path has been asked for count times.
    bool waitForHits(const std::string& path, int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            int seen = 0;
            for (const std::string& hit : m_hits) seen += hit == path;
            return seen >= count;
        });
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Answer> m_answers;
    std::set<std::string> m_held;
    std::vector<std::string> m_hits;
    std::vector<std::pair<std::string, std::string>> m_bodies;
};
