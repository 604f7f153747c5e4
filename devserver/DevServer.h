#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "devserver/DevServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace devserver {

class Content;
class GameStore;
class GameActions;
class PhoneServices;

// tova-devserver: the game server's actions under /tova/, the resource server under /res6 and /pics/, the package
// for old clients under /download/, and the simulated phone services under /sdk/ and /pay, on one HTTP port. A port
// another server listens on is refused.
class DevServer {
public:
    static constexpr size_t kMaxBody = 1 << 20;

    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Loads the content, opens the store and binds the port; requests are served on a thread of its own from then
    // on. False with a reason when any of that fails.
    bool start(std::string* error);
    // The bound port (the system's choice when the options asked for 0); 0 before start.
    int port() const { return port_; }
    void stop();
    // Blocks until stop() is called from elsewhere.
    void wait();

private:
    void installRoutes();
    void serveAction(const httplib::Request& req, httplib::Response& res);
    // The address clients reach us under, "http://host:port/" or the public address of the options.
    std::string baseUrl(const httplib::Request& req) const;

    DevServerOptions options_;
    int port_ = 0;
    std::unique_ptr<Content> content_;
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<GameActions> actions_;
    std::unique_ptr<PhoneServices> phone_;
    class HttpServer;
    std::unique_ptr<HttpServer> http_;
    std::thread thread_;
    std::atomic<bool> listening_ = false;
};

}  // namespace devserver
