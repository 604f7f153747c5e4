/*
 * Serves the game's actions, resource files, pictures, packages and phone services over HTTP.
 * Starting loads the content, opens the store, builds the services on both, installs the routes
 * and binds the port, and only then runs the library's loop on a thread of its own; stopping ends
 * that loop and joins the thread. Handlers run on the library's worker threads and mostly hand a
 * request to a service, then write its ActionResult back as JSON or, for a string body, as a page.
 * Failures are answered as a JSON object with an "error" field.
 */
#include "devserver/DevServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "devserver/Content.h"
#include "devserver/GameActions.h"
#include "devserver/GameStore.h"
#include "devserver/JsonText.h"
#include "devserver/PhoneServices.h"
#include "devserver/ResourceFolder.h"
#include "engine/base/Log.h"

namespace devserver {

// The HTTP library's server with a listening socket of our own making: the library lets a second server share a
// busy port (SO_REUSEPORT), which splits clients between two databases, and it listens with a queue of five.
class DevServer::HttpServer : public httplib::Server {
public:
    // Connections that may wait to be accepted; the system may cap it lower.
    static constexpr int kBacklog = 512;

    // This replaces the library's own socket options as a whole, so SO_REUSEPORT is not set and
    // binding a port another server listens on fails. It has to be in place before bind, since the
    // options are applied when the socket is made.
    HttpServer() {
        set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // a restart need not wait for TIME_WAIT
        });
    }

    // The bound port, or 0 with errno's reason in error.
    int bind(const std::string& host, int port, std::string* error) {
        // Cleared so that a failure which sets no errno is not explained by a stale one from an
        // earlier call.
        errno = 0;
        // Port 0 asks the system for a free port and gives back the one chosen; a fixed port gives
        // itself or -1.
        int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
        if (bound <= 0) {
            *error = errno != 0 ? std::strerror(errno) : "no address to bind";
            return 0;
        }
        // Listening again on a listening socket only sets its queue length.
        ::listen(svr_sock_, kBacklog);
        return bound;
    }
};

namespace {

using Clock = std::chrono::steady_clock;
// Set when a request's routing starts and read by the logger, which runs on the same worker thread.
thread_local Clock::time_point requestStart;

// A string body is sent as it stands, as HTML. Anything else becomes JSON on one line, since an
// empty indentation keeps the writer from breaking lines.
void sendJson(httplib::Response& res, const ActionResult& result) {
    res.status = result.status;
    if (result.body.isString()) {
        res.set_content(result.body.asString(), "text/html; charset=utf-8");
        return;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    res.set_content(Json::writeString(builder, result.body) + "\n", "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message) {
    ActionResult r;
    r.status = status;
    r.body["error"] = message;
    sendJson(res, r);
}

// A name for a log line, with the bytes a terminal would act on escaped.
std::string printable(const std::string& text) {
    // The backslash is escaped too, as \x5c, so a name that spells out an escape cannot be
    // mistaken for an escaped byte. The loop variable is unsigned because a negative char would
    // print as more than two hex digits.
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

// The header ends up inside URLs sent to clients, so a slash, a space or a quote rules it out.
// Colons and brackets are allowed for ports and IPv6 literals; only the characters are checked,
// not the form.
bool hostHeaderIsPlain(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// The order id of the payment calls, from the query, a form body or a JSON body.
std::string orderIdOf(const httplib::Request& req) {
    // A parameter wins even when it is empty; the body is then not looked at. A JSON orderId that
    // is a number counts as missing, and the caller sees an empty string.
    if (req.has_param("orderId")) return req.get_param_value("orderId");
    Json::Value body;
    std::string ignored;
    if (parseJson(req.body, &body, &ignored) && body.isObject() && body["orderId"].isString()) {
        return body["orderId"].asString();
    }
    return "";
}

}  // namespace

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {}

// The loop's thread uses http_ and this object, so it must have ended before the members go;
// destroying a thread that is still joinable would also terminate the program.
DevServer::~DevServer() {
    stop();
}

// The order matters: the actions are built on content and store, and the phone services on store
// and actions. Each failure returns false with its reason in error, before any thread is started.
bool DevServer::start(std::string* error) {
    content_ = std::make_unique<Content>();
    if (!content_->load(options_.content, error)) return false;
    store_ = std::make_unique<GameStore>();
    if (!store_->open(options_.data, error)) return false;
    actions_ = std::make_unique<GameActions>(*content_, *store_);
    phone_ = std::make_unique<PhoneServices>(*store_, *actions_);
    for (const std::string& name : ResourceFolder(content_->resourceDir()).unlisted()) {
        engine::log("devserver: res6/%s is left out of the resource lists: they cannot hold its name exactly",
                    printable(name).c_str());
    }
    http_ = std::make_unique<HttpServer>();
    installRoutes();
    std::string reason;
    // Binding here and not on the thread lets the caller learn of a busy port, and port_ is the
    // real port on return even if 0 was asked for. Clients that connect before the loop runs wait
    // in the socket's queue.
    port_ = http_->bind(options_.bind, options_.port, &reason);
    if (port_ == 0) {
        *error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " + reason;
        return false;
    }
    // Set before the thread exists: if the thread set it, a stop right after start could still
    // read false, skip asking the loop to end and then wait in join for good.
    listening_ = true;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        listening_ = false;
    });
    return true;
}

void DevServer::stop() {
    // The library ignores a stop that comes before its loop has begun, so ask until the loop has ended.
    while (listening_) {
        http_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_.joinable()) thread_.join();
}

// Does not ask the loop to end, so it blocks until something else ends it; without a running
// thread it returns at once.
void DevServer::wait() {
    if (thread_.joinable()) thread_.join();
}

// The configured public URL comes first, then the Host the client used, then the bind address and
// port. The result ends with a slash in each case, so a relative path can be added directly.
std::string DevServer::baseUrl(const httplib::Request& req) const {
    if (!options_.publicUrl.empty()) {
        return options_.publicUrl.back() == '/' ? options_.publicUrl : options_.publicUrl + "/";
    }
    std::string host = req.get_header_value("Host");
    if (!hostHeaderIsPlain(host)) host = options_.bind + ":" + std::to_string(port_);
    return "http://" + host + "/";
}

// The name is checked before the body is parsed, so an unknown action gets 404 even with a broken
// body. The route admits only letters, so the name can be repeated in the answer as it is.
void DevServer::serveAction(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    if (!GameActions::known(name)) return sendError(res, 404, "unknown action " + name);
    Json::Value body;
    std::string parseError;
    if (!parseJson(req.body, &body, &parseError)) {
        return sendError(res, 400, "the body is not JSON: " + parseError);
    }
    sendJson(res, actions_->handle(name, body, baseUrl(req)));
}

void DevServer::installRoutes() {
    HttpServer& s = *http_;
    s.set_payload_max_length(kMaxBody);
    // Unhandled lets the routing go on; this handler only notes the time.
    s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // a request refused before routing (a body over the limit) has no start of its own
        Clock::time_point start = requestStart == Clock::time_point{} ? Clock::now() : requestStart;
        // Cleared because the worker thread goes on to other requests: one refused before routing
        // would otherwise be logged with the start of the request before it.
        requestStart = Clock::time_point{};
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        engine::log("%s %s %d %lldms", printable(req.method).c_str(), printable(req.path).c_str(), res.status,
                    static_cast<long long>(ms));
    });
    // Catches what a handler throws. The reason goes to the log only; the client gets a general
    // 500.
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr thrown) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        engine::log("devserver: %s failed: %s", printable(req.path).c_str(), what.c_str());
        sendError(res, 500, "the request failed");
    });
    // The library also calls this for error statuses the handlers set themselves, so a body
    // already written by sendError is kept and only empty answers get a message.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) return sendError(res, 413, "the body is larger than 1 MiB");
        sendError(res, res.status, res.status == 404 ? "not found" : "request failed");
    });

    // "/tova/login.action" passes "login" on; a name with a digit or a slash matches no route and
    // ends as 404.
    s.Post(R"(/tova/([A-Za-z]+)\.action)",
           [this](const httplib::Request& req, httplib::Response& res) { serveAction(req, res); });
    s.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });

    // The handlers run long after this function has returned, so they capture this helper and
    // serveFile by copy.
    auto resources = [this] { return ResourceFolder(content_->resourceDir()); };
    // The optional suffix is accepted but not used: "/res6.list" and "/res6.list.abc" get the same
    // list.
    s.Get(R"(/res6\.list(\.[A-Za-z0-9_-]+)?)", [resources](const httplib::Request&, httplib::Response& res) {
        res.set_content(resources().list(), "text/plain; charset=utf-8");
    });
    // Must be registered before the general /res6/ route below, since the first matching route
    // wins and that one would look for a file named md5.xml.
    s.Get("/res6/md5.xml", [resources](const httplib::Request&, httplib::Response& res) {
        res.set_content(resources().md5Xml(), "application/xml; charset=utf-8");
    });
    // The name is checked before the folder is read, so one that is not plain gets 403 whether or
    // not such a file exists.
    auto serveFile = [](const ResourceFolder& folder, const std::string& name, httplib::Response& res) {
        if (!ResourceFolder::plainName(name)) return sendError(res, 403, "only files of the folder are served");
        std::optional<std::string> bytes = folder.read(name);
        if (!bytes) return sendError(res, 404, "no file " + name);
        res.set_content(*bytes, ResourceFolder::contentType(name).c_str());
    };
    s.Get(R"(/res6/(.+))", [this, resources, serveFile](const httplib::Request& req, httplib::Response& res) {
        // Imitates a slow download by holding the worker thread for the whole delay; the list and
        // md5.xml are not slowed.
        if (options_.resourceDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.resourceDelayMs));
        serveFile(resources(), req.matches[1], res);
    });
    s.Get(R"(/pics/(.+))", [this, serveFile](const httplib::Request& req, httplib::Response& res) {
        serveFile(ResourceFolder(content_->pictureDir()), req.matches[1], res);
    });
    s.Get(R"(/download/(.+))", [this, serveFile](const httplib::Request& req, httplib::Response& res) {
        serveFile(ResourceFolder(content_->downloadDir()), req.matches[1], res);
    });

    s.Post("/sdk/login", [this](const httplib::Request& req, httplib::Response& res) {
        sendJson(res, phone_->socialLogin(req.get_param_value("nickname")));
    });
    // GET only shows the page for the order in the query; the POST below makes the payment and
    // also takes the id from a form or JSON body.
    s.Get("/pay", [this](const httplib::Request& req, httplib::Response& res) {
        sendJson(res, phone_->payPage(req.get_param_value("orderId")));
    });
    s.Post("/pay", [this](const httplib::Request& req, httplib::Response& res) {
        std::string orderId = orderIdOf(req);
        if (orderId.empty()) return sendError(res, 400, "\"orderId\" is missing");
        sendJson(res, phone_->pay(orderId));
    });
}

}  // namespace devserver
