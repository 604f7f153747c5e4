#include "devserver/DevServer.h"

#include <httplib.h>

#include <chrono>

#include "devserver/Content.h"
#include "devserver/GameActions.h"
#include "devserver/GameStore.h"
#include "devserver/PhoneServices.h"
#include "devserver/ResourceFolder.h"
#include "engine/base/Log.h"

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
// Set when a request's routing starts and read by the logger, which runs on the same worker thread.
thread_local Clock::time_point requestStart;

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
    if (req.has_param("orderId")) return req.get_param_value("orderId");
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (reader->parse(req.body.data(), req.body.data() + req.body.size(), &body, nullptr) && body.isObject() &&
        body["orderId"].isString()) {
        return body["orderId"].asString();
    }
    return "";
}

}  // namespace

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {}

DevServer::~DevServer() {
    stop();
}

bool DevServer::start(std::string* error) {
    content_ = std::make_unique<Content>();
    if (!content_->load(options_.content, error)) return false;
    store_ = std::make_unique<GameStore>();
    if (!store_->open(options_.data, error)) return false;
    actions_ = std::make_unique<GameActions>(*content_, *store_);
    phone_ = std::make_unique<PhoneServices>(*store_, *actions_);
    http_ = std::make_unique<httplib::Server>();
    installRoutes();
    int port = options_.port == 0 ? http_->bind_to_any_port(options_.bind)
                                  : (http_->bind_to_port(options_.bind, options_.port) ? options_.port : -1);
    if (port <= 0) {
        *error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
        return false;
    }
    port_ = port;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return true;
}

void DevServer::stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

void DevServer::wait() {
    if (thread_.joinable()) thread_.join();
}

std::string DevServer::baseUrl(const httplib::Request& req) const {
    std::string host = req.get_header_value("Host");
    if (!hostHeaderIsPlain(host)) host = options_.bind + ":" + std::to_string(port_);
    return "http://" + host + "/";
}

void DevServer::serveAction(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    if (!GameActions::known(name)) return sendError(res, 404, "unknown action " + name);
    Json::Value body;
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string parseError;
    if (!reader->parse(req.body.data(), req.body.data() + req.body.size(), &body, &parseError)) {
        return sendError(res, 400, "the body is not JSON: " + parseError);
    }
    sendJson(res, actions_->handle(name, body, baseUrl(req)));
}

void DevServer::installRoutes() {
    httplib::Server& s = *http_;
    s.set_payload_max_length(kMaxBody);
    s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // a request refused before routing (a body over the limit) has no start of its own
        Clock::time_point start = requestStart == Clock::time_point{} ? Clock::now() : requestStart;
        requestStart = Clock::time_point{};
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        engine::log("%s %s %d %lldms", req.method.c_str(), req.path.c_str(), res.status, static_cast<long long>(ms));
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        if (res.status == 413) return sendError(res, 413, "the body is larger than 1 MiB");
        sendError(res, res.status, res.status == 404 ? "not found" : "request failed");
    });

    s.Post(R"(/tova/([A-Za-z]+)\.action)",
           [this](const httplib::Request& req, httplib::Response& res) { serveAction(req, res); });
    s.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });

    auto resources = [this] { return ResourceFolder(content_->resourceDir()); };
    s.Get(R"(/res6\.list(\.[A-Za-z0-9_-]+)?)", [resources](const httplib::Request&, httplib::Response& res) {
        res.set_content(resources().list(), "text/plain; charset=utf-8");
    });
    s.Get("/res6/md5.xml", [resources](const httplib::Request&, httplib::Response& res) {
        res.set_content(resources().md5Xml(), "application/xml; charset=utf-8");
    });
    auto serveFile = [](const ResourceFolder& folder, const std::string& name, httplib::Response& res) {
        if (!ResourceFolder::plainName(name)) return sendError(res, 403, "only files of the folder are served");
        std::optional<std::string> bytes = folder.read(name);
        if (!bytes) return sendError(res, 404, "no file " + name);
        res.set_content(*bytes, ResourceFolder::contentType(name).c_str());
    };
    s.Get(R"(/res6/(.+))", [resources, serveFile](const httplib::Request& req, httplib::Response& res) {
        serveFile(resources(), req.matches[1], res);
    });
    s.Get(R"(/pics/(.+))", [this, serveFile](const httplib::Request& req, httplib::Response& res) {
        serveFile(ResourceFolder(content_->pictureDir()), req.matches[1], res);
    });

    s.Post("/sdk/login", [this](const httplib::Request& req, httplib::Response& res) {
        sendJson(res, phone_->socialLogin(req.get_param_value("nickname")));
    });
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
