#pragma once
#include <httplib.h>
#include <json/json.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/JsonReading.h"
#include "tests/support/ListeningServer.h"

// Stands between a client and the devserver on a free port of 127.0.0.1, passing every POST on: the devserver can
// be restarted on another port behind it, and the test sees what went each way. Requests and answers are kept by
// action ("createOrder" for /tova/createOrder.action, "pay" for /pay); an upstream that does not answer gives 502.
class ForwardingProxy {
public:
    explicit ForwardingProxy(int upstream) : upstream_(upstream) {
        server_.set_keep_alive_max_count(1);  // a stop does not wait out kept connections
        server_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string action = req.matches[1];
            if (action.rfind("tova/", 0) == 0) action = action.substr(5, action.find('.') - 5);
            int port;
            {
                std::lock_guard lock(mutex_);
                requests_[action].push_back(req.body);
                port = upstream_;
            }
            httplib::Client client("127.0.0.1", port);
            auto answer = client.Post(req.path, req.body, req.get_header_value("Content-Type"));
            if (!answer) {
                res.status = 502;
                return;
            }
            res.status = answer->status;
            res.set_content(answer->body, "application/json");
            std::lock_guard lock(mutex_);
            answers_[action] = {answer->status, answer->body};
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = startListening(server_);
    }
    ~ForwardingProxy() {
        server_.stop();
        thread_.join();
    }
    ForwardingProxy(const ForwardingProxy&) = delete;
    ForwardingProxy& operator=(const ForwardingProxy&) = delete;

    int port() const { return port_; }
    void setUpstream(int port) {
        std::lock_guard lock(mutex_);
        upstream_ = port;
    }
    // The bodies sent for action, in order, parsed.
    std::vector<Json::Value> requests(const std::string& action) {
        std::lock_guard lock(mutex_);
        std::vector<Json::Value> parsed;
        for (const std::string& body : requests_[action]) parsed.push_back(parseJson(body));
        return parsed;
    }
    // The status and body of the last answer the devserver gave for action.
    std::pair<int, std::string> answer(const std::string& action) {
        std::lock_guard lock(mutex_);
        return answers_[action];
    }

private:
    int upstream_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> requests_;
    std::map<std::string, std::pair<int, std::string>> answers_;
};
