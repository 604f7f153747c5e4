#pragma once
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

// tova-devserver: the game server's actions under /tova/, the resource server under /res6 and /pics/, and the
// simulated phone services under /sdk/ and /pay, on one HTTP port.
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
    std::string baseUrl(const httplib::Request& req) const;

    DevServerOptions options_;
    int port_ = 0;
    std::unique_ptr<Content> content_;
    std::unique_ptr<GameStore> store_;
    std::unique_ptr<GameActions> actions_;
    std::unique_ptr<PhoneServices> phone_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
};

}  // namespace devserver
