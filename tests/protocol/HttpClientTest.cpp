/*
 * Tests HttpClient over loopback sockets: the posted text and URL, the parsing of answers,
 * failures with their log lines, and the lifetimes of client and callback target. ScriptedServer
 * answers on its own threads, while the test thread plays the frame loop through pumpUntil, which
 * dispatches finished exchanges and drains the pool. Receiver keeps the responses it is given and
 * counts its live instances, so answers can be read after a drain and TearDown can check for
 * leaks. HttpService, the pool and TOVA_SERVER are shared by the whole process, so a changed limit
 * has to be put back.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/HttpService.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/RankMessages.h"
#include "tests/protocol/LogCapture.h"
#include "tests/support/ListeningServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/SilentPort.h"
#include "util/TypeUtil.h"

using namespace std::chrono_literals;

namespace {

// Copies of the request's parts, since the request object itself is only valid while the handler
// runs.
struct Received {
    std::string path;
    std::string contentType;
    std::string body;
};

// The game server's stand-in on 127.0.0.1: every action answers with the status and body set for it.
class ScriptedServer {
public:
    ScriptedServer() {
        // The pattern takes a single action name, as in /tova/rank.action. Other paths get the
        // library's 404 and are not recorded. The handler runs on a server thread, hence the lock.
        server.Post(R"(/tova/(\w+)\.action)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            received.push_back({req.path, req.get_header_value("Content-Type"), req.body});
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.set_keep_alive_max_count(1);  // so stopping does not wait for idle connections
        // Binding happens before the listening thread starts, so the port is known once the
        // constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = startListening(server);
    }
    ~ScriptedServer() {
        // The listening thread returns only after stop, so joining first would block forever. The
        // join also has to come before the members go, because the handler uses them through this.
        server.stop();
        thread.join();
    }
    // Status and body change under one lock, so a request cannot get the new status with the old
    // body. The pair stays in force until the next call.
    void answer(int newStatus, std::string newBody) {
        std::lock_guard lock(mutex);
        status = newStatus;
        body = std::move(newBody);
    }
    std::vector<Received> requests() {
        // Returns a copy made under the lock, so the caller can inspect it while the server keeps
        // running.
        std::lock_guard lock(mutex);
        return received;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    // Guarded by the mutex, like body and received. Until answer() is called, an action gets 200
    // with an empty object.
    int status = 200;
    std::string body = "{}";
    std::vector<Received> received;
};

// A callback target that records every call and counts its live instances.
struct Receiver : engine::Object {
    static inline int alive = 0;
    // Written by the destructor, so a test can learn how often a receiver was called after it is
    // gone; -1 means none has been freed yet.
    static inline int callsOfTheLastOneFreed = -1;
    // The Refs keep responses alive past the pool's drains. A failed exchange adds a null entry,
    // so the size equals calls.
    std::vector<engine::Ref<engine::Object>> responses;
    int calls = 0;
    Receiver() { ++alive; }
    ~Receiver() override {
        --alive;
        callsOfTheLastOneFreed = calls;
    }
    void onResponse(engine::Object* response) {
        ++calls;
        responses.emplace_back(response);
    }
};

void useServer(int port) {
    setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(port) + "/tova/").c_str(), 1);
}

// Runs frames for a while, so that a callback arriving late would show.
void pumpFor(std::chrono::milliseconds span) {
    for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
        engine::HttpService::shared().dispatchResponses();
        engine::AutoreleasePool::shared().drain();
        std::this_thread::sleep_for(2ms);
    }
}

// Plays the director: dispatch and drain once a frame until done or a bound runs out.
template <class Done>
bool pumpUntil(Done done) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        engine::HttpService::shared().dispatchResponses();
        engine::AutoreleasePool::shared().drain();
        // Checked after dispatch and drain, so the condition sees what this frame delivered and
        // freed.
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

bool idle() {
    return engine::HttpService::shared().pendingCount() == 0;
}

// Each test has its own ScriptedServer on its own port. The member is built before SetUp runs, so
// useServer gets a bound port.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeUtil::init();
        useServer(server.port);
    }
    void TearDown() override {
        // The pool can hold the last reference to a client, and a client keeps its target alive,
        // so the count is meaningful only after the drain.
        engine::AutoreleasePool::shared().drain();
        EXPECT_EQ(Receiver::alive, 0);
    }

    // Sends a login request to a fresh receiver and waits for its completion; the receiver is the caller's.
    engine::Ref<Receiver> sendLogin() {
        engine::Ref<Receiver> receiver(new Receiver);
        receiver->release();  // the Ref holds the one reference
        HttpClient* client = HttpClient::create("login");
        client->setCallBackFun(receiver.get(), &Receiver::onResponse);
        LoginRequest request;
        client->send(request);
        EXPECT_TRUE(pumpUntil(idle));
        return receiver;
    }

    ScriptedServer server;
};

// One request meets many answers. Status 200 always delivers a LoginResponse, with default fields
// if the text cannot be used; another status or no connection delivers null. So "{}" with 200
// gives success false and code 0, while a well-formed body with 500 gives no object.
TEST_F(HttpClientTest, AnswersAndFailuresReachTheCallbackWithTheirLogLines) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool refused;
        bool delivered;  // a LoginResponse, not null
        bool success;    // its "success"
        int code;        // its "code"
        // Beginnings of the expected lines in order; only the start is compared because some lines
        // end in variable text.
        std::vector<std::string> logStart;
    };
    const std::vector<std::string> ok = {"POST test2 completed", "response code: 200"};
    // The third line appears only for text that does not parse. "[1]" is valid JSON, merely
    // without the wanted member, so it logs the two lines of ok.
    const std::vector<std::string> notJson = {"POST test2 completed", "response code: 200",
                                              "HttpClient login: the answer is not JSON"};
    // In the wrong-typed row, code "x" is logged and stays 0 while success is still read as true:
    // one bad member does not discard the others.
    const Case cases[] = {
        {"member present", 200, R"({"loginResponse":{"success":true,"code":102},"other":1})", false, true, true, 102,
         ok},
        {"empty object", 200, "{}", false, true, false, 0, ok},
        {"member null", 200, R"({"loginResponse":null})", false, true, false, 0, ok},
        {"not JSON", 200, "<html>busy</html>", false, true, false, 0, notJson},
        {"empty body", 200, "", false, true, false, 0, notJson},
        // read as strictly as DeSerialize reads: each of these is text that does not parse
        {"nested 1,000 deep", 200,
         R"({"loginResponse":{"success":true,"x":)" + std::string(1000, '[') + std::string(1000, ']') + "}}", false,
         true, false, 0, notJson},
        {"text after the value", 200, R"({"loginResponse":{"success":true}} x)", false, true, false, 0, notJson},
        {"a comment", 200, R"({"loginResponse":{"success":true}} // ok)", false, true, false, 0, notJson},
        {"body is a list", 200, "[1]", false, true, false, 0, ok},
        {"wrong-typed member",
         200,
         R"({"loginResponse":{"success":true,"code":"x"}})",
         false,
         true,
         true,
         0,
         {"POST test2 completed", "response code: 200", "json: the value of \"code\""}},
        {"server error",
         500,
         R"({"loginResponse":{"success":true}})",
         false,
         false,
         false,
         0,
         {"POST test2 completed", "response code: 500", "response failed", "error buffer: "}},
        {"refused",
         200,
         "",
         true,
         false,
         false,
         0,
         {"POST test2 completed", "network error", "response code: -1", "response failed", "error buffer: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(c.status, c.body);
        useServer(c.refused ? refusing.port : server.port);
        // A new capture per row, so the lines of the previous row are not counted.
        LogCapture log;
        engine::Ref<Receiver> receiver = sendLogin();
        pumpFor(50ms);
        ASSERT_EQ(receiver->calls, 1);
        auto* response = dynamic_cast<LoginResponse*>(receiver->responses[0].get());
        EXPECT_EQ(response != nullptr, c.delivered);
        if (response) {
            EXPECT_EQ(response->success, c.success);
            EXPECT_EQ(response->code, c.code);
            EXPECT_TRUE(response->levels.empty() && response->role.id == 0);
        }
        // Guards the indexing below. Surplus lines are caught by the equality check at the end,
        // which prints the last one.
        ASSERT_GE(log.lines.size(), c.logStart.size());
        for (size_t i = 0; i < c.logStart.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, so 0 means the line
            // begins with the text and npos that it does not.
            EXPECT_EQ(log.lines[i].rfind(c.logStart[i], 0), 0u) << log.lines[i];
        }
        if (c.refused) {
            EXPECT_GT(log.lines.back().size(), std::string("error buffer: ").size());  // curl's reason
        }
        EXPECT_EQ(log.lines.size(), c.logStart.size()) << log.lines.back();
    }
}

// A server that takes the connection and never answers: after the answer limit the exchange ends as a failed
// connection does, with one callback carrying no object.
TEST_F(HttpClientTest, AnAnswerThatNeverComesEndsInOneCallbackWithNoneAfterTheLimit) {
    engine::HttpService& service = engine::HttpService::shared();
    EXPECT_EQ(service.getTimeoutForAnswer(), 30s);
    // Well below the ten seconds pumpUntil allows; with the normal 30 s the wait would give up
    // before the exchange ended.
    service.setTimeoutForAnswer(400ms);
    SilentPort silent;
    useServer(silent.port);
    LogCapture log;
    const auto sent = std::chrono::steady_clock::now();
    engine::Ref<Receiver> receiver = sendLogin();
    const auto waited = std::chrono::steady_clock::now() - sent;
    // Put back before the first ASSERT, which could leave the test early and pass the short limit
    // on to later tests.
    service.setTimeoutForAnswer(30s);
    pumpFor(50ms);
    ASSERT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->responses[0].get(), nullptr);
    EXPECT_GE(waited, 400ms);
    const std::vector<std::string> expected = {"POST test2 completed", "network error", "response code: -1",
                                               "response failed", "error buffer: "};
    ASSERT_EQ(log.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log.lines[i].rfind(expected[i], 0), 0u) << log.lines[i];
    }
    // The line starts are the same as for a refused connection; only the reason in the last line
    // tells the two apart.
    EXPECT_NE(log.lines.back().find("timed out"), std::string::npos) << log.lines.back();
}

TEST_F(HttpClientTest, PostsTheSerializedRequestToTheActionUrl) {
    server.answer(200, R"({"rankResponse":{"success":true}})");
    HttpClient* client = HttpClient::create("rank");
    RankRequest request;
    // Larger than 32 bits can hold. The body is compared with the request's own Serialize(), so
    // this test pins what is sent and not the format itself.
    request.rid = 5000000000;
    request.level = 3;
    client->send(request);  // no callback: the answer is parsed and dropped
    ASSERT_TRUE(pumpUntil(idle));
    std::vector<Received> got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/tova/rank.action");
    EXPECT_EQ(got[0].contentType, "application/json; charset=utf-8");
    EXPECT_EQ(got[0].body, request.Serialize());
    EXPECT_EQ(engine::HttpService::shared().getTimeoutForConnect(), 15);

    EXPECT_EQ(HttpClient::create(""), nullptr);
}

TEST_F(HttpClientTest, BackToBackRequestsEachGetTheirOwnClass) {
    // Both exchanges get the same body with both members, so each client has to pick the member
    // and the class that belong to its own action name.
    server.answer(200,
                  R"({"loginResponse":{"success":true},"rankResponse":{"success":true,"rankInfos":[{"rank":1}]}})");
    engine::Ref<Receiver> login(new Receiver), rank(new Receiver);
    login->release();
    rank->release();
    HttpClient* first = HttpClient::create("login");
    first->setCallBackFun(login.get(), &Receiver::onResponse);
    HttpClient* second = HttpClient::create("rank");
    second->setCallBackFun(rank.get(), &Receiver::onResponse);
    // The request objects are temporaries that end with their statement, so an exchange in
    // progress cannot rely on them.
    first->send(LoginRequest());
    second->send(RankRequest());
    first->send(LoginRequest());  // one exchange per client: ignored
    ASSERT_TRUE(pumpUntil(idle));
    ASSERT_EQ(login->calls, 1);
    ASSERT_EQ(rank->calls, 1);
    EXPECT_TRUE(dynamic_cast<LoginResponse*>(login->responses[0].get())->success);
    auto* ranking = dynamic_cast<RankResponse*>(rank->responses[0].get());
    ASSERT_NE(ranking, nullptr);
    ASSERT_EQ(ranking->rankInfos.size(), 1u);
    EXPECT_EQ(ranking->rankInfos[0]->rank, 1);
    // Two recorded requests for three sends: the repeated one did not reach the server.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(HttpClientTest, TheTargetLivesUntilItsCallbackHasRun) {
    server.answer(200, R"({"loginResponse":{"success":true}})");
    // A plain pointer instead of a Ref, because the test gives up its own reference below and must
    // not touch the object afterwards.
    auto* receiver = new Receiver;
    HttpClient* client = HttpClient::create("login");
    client->setCallBackFun(receiver, &Receiver::onResponse);
    client->send(LoginRequest());
    receiver->release();  // the screen is closed while the request is in flight
    engine::AutoreleasePool::shared().drain();
    // Nothing has been dispatched since send, so the callback cannot have run, however fast the
    // server was. The pool is empty too, so it is the pending exchange that keeps the receiver
    // alive.
    EXPECT_EQ(Receiver::alive, 1);
    ASSERT_TRUE(pumpUntil([] { return Receiver::alive == 0; }));
    EXPECT_EQ(Receiver::callsOfTheLastOneFreed, 1);  // alive when the callback ran, and freed right after
}

TEST_F(HttpClientTest, AnExchangeTheEngineDropsStillCallsBackOnce) {
    engine::Ref<Receiver> receiver(new Receiver);
    receiver->release();
    LogCapture log;
    HttpClient* client = HttpClient::create("login");
    client->setCallBackFun(receiver.get(), &Receiver::onResponse);
    client->send(LoginRequest());
    // Whether the transfer is under way or finished, shutting down drops it without a completion.
    engine::HttpService::shared().shutdown();
    // Shutting down does not call back by itself; the callback comes when the client is destroyed
    // in the drain below.
    EXPECT_EQ(receiver->calls, 0);
    engine::AutoreleasePool::shared().drain();  // the caller's reference goes, and with it the client
    ASSERT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->responses[0].get(), nullptr);
    // Unlike a refused connection, a dropped exchange reports null without writing the completion
    // and failure lines.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
