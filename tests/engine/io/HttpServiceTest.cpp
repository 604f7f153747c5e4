/*
 * Runs HttpService against a real HTTP server on the loopback address in the same process.
 * Requests go out from the test thread, and their callbacks run when that thread pumps
 * dispatchResponses. The server's handlers run on other threads and meet the test through one
 * mutex, a condition variable and a few counters, so cases can wait for a request to have arrived
 * instead of guessing with sleeps. A count of live receivers shows who still holds a callback's
 * target.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/HttpService.h"
#include "tests/support/ListeningServer.h"
#include "tests/support/RefusingPort.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {
// A server on 127.0.0.1 with a port of the system's choosing.
class TestServer {
public:
    TestServer() {
        // Body and header come back in one answer, so a single comparison shows that both were
        // sent.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("X-Probe"), "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        // Answers only once two requests are inside at the same time (or after a while, saying so).
        server.Get("/pair", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The count never goes down. The first request waits with 1; the second makes it 2,
            // finds its condition met and has woken the first.
            ++inside;
            changed.notify_all();
            // Waiting gives up the mutex, without which the second request could not get in. If
            // requests were sent one after another, the first would leave after five seconds with
            // the other answer.
            bool paired = changed.wait_for(lock, 5s, [this] { return inside >= 2; });
            res.set_content(paired ? "paired" : "alone", "text/plain");
        });
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // Counted before the wait, so a test can tell that its request is inside the handler
            // and still unanswered.
            ++hanging;
            changed.notify_all();
            changed.wait_for(lock, 5s, [this] { return released; });
        });
        // an answer that never ends, and one that declares more than a client takes
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer declares no length, so the client can notice its size only while
            // receiving. The provider goes on until a write fails, which happens once the client
            // has hung up.
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                // Static, so the 64 KiB piece is built once and not for every call of the
                // provider.
                static const std::string piece(64 * 1024, '[');
                return sink.write(piece.data(), piece.size());
            });
        });
        server.Get("/declared", [](const httplib::Request&, httplib::Response& res) {
            // The length of 64 MiB is announced before the body, eight times what the client
            // accepts by default.
            res.set_content_provider(64u << 20, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                static const std::string piece(64 * 1024, ' ');
                return sink.write(piece.data(), piece.size());
            });
        });
        // The port is bound before the listening thread starts, so url gives the right address as
        // soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = startListening(server);
    }
    ~TestServer() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex: a handler that had just found the flag false but was not yet
            // waiting would otherwise miss the notification and sleep out its five seconds.
            released = true;
        }
        changed.notify_all();
        // Stopping comes after the handlers have been let go, because the join below would
        // otherwise wait for those still held.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Guards the two counters and the flag below, which handler threads and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    int hanging = 0;
    bool released = false;
};

// Holds copies of what a response said, so that a test can examine it after the callback has
// returned, plus the thread the callback ran on.
struct Result {
    long code = 0;
    bool succeeded = false;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// A completion target that counts its live instances, to show the request keeps it alive.
struct Receiver : Object {
    // Shared by all instances, so every case starts by setting it back to zero.
    static inline int alive = 0;
    std::vector<Result>& results;  // outlives the receiver
    explicit Receiver(std::vector<Result>& sink) : results(sink) { ++alive; }
    ~Receiver() override { --alive; }
    void onResponse(HttpService*, HttpResponse* response) {
        // The values are given in the order of Result's fields.
        results.push_back({response->getResponseCode(), response->isSucceed(), response->getResponseData(),
                           response->getErrorBuffer(), response->getHttpRequest()->getTag(),
                           std::this_thread::get_id()});
    }
};

// The caller's reference belongs to the autorelease pool, so the returned request has to be sent
// before the pool is drained.
HttpRequest* request(HttpRequest::Type type, const std::string& url, const std::string& tag = "") {
    HttpRequest* r = HttpRequest::create();
    r->setRequestType(type);
    r->setUrl(url);
    r->setTag(tag);
    return r;
}

// Plays the director's part: dispatch once a frame until the condition holds or a bound runs out.
template <class Condition>
bool pumpUntil(HttpService& service, Condition done, std::chrono::milliseconds bound = 10s) {
    // The default bound is longer than the five seconds a handler may wait, so a late answer still
    // arrives and fails on its content. The condition is tested right after each dispatch, since
    // that is where callbacks change it.
    for (auto deadline = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < deadline;) {
        service.dispatchResponses();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class HttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Receiver::alive = 0; }
    // Drops the pool's references while the server and the service still exist.
    void TearDown() override { AutoreleasePool::shared().drain(); }
    // Members are destroyed in reverse order, so the service goes before the server it may still
    // be talking to.
    TestServer server;
    HttpService service;
};
}  // namespace

TEST_F(HttpServiceTest, PostEchoesBodyAndHeaderOnTheMainThreadAndKeepsTargetAlive) {
    std::vector<Result> results;
    // A new object starts with one reference, owned by this case until it is released below.
    auto* receiver = new Receiver(results);
    HttpRequest* post = request(HttpRequest::Type::Post, server.url("/echo"), "POST test2");
    post->setHeaders({"Content-Type: application/json; charset=utf-8", "X-Probe: probe-value"});
    const std::string body = "{\"a\":1}\n" + std::string(4000, 'x');  // big enough for libcurl to want 100-continue
    post->setRequestData(body.data(), body.size());
    post->setResponseCallback(receiver, &Receiver::onResponse);
    service.send(post);
    receiver->release();                // only the request holds it now
    AutoreleasePool::shared().drain();  // and the caller's request reference is gone
    // Nothing has been dispatched yet, so the one live receiver is held through the chain of
    // service, request and target.
    ASSERT_EQ(Receiver::alive, 1);

    ASSERT_TRUE(pumpUntil(service, [&] { return !results.empty(); }));
    const Result& result = results.front();
    EXPECT_EQ(result.code, 200);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.body, body + "|probe-value");
    EXPECT_EQ(result.tag, "POST test2");
    EXPECT_EQ(result.thread, std::this_thread::get_id());
    EXPECT_EQ(Receiver::alive, 0);  // released once its callback ran
    EXPECT_EQ(service.pendingCount(), 0);
}

TEST_F(HttpServiceTest, FailuresCarryTheirCodes) {
    RefusingPort refusing;
    // It is also far below the five seconds for which the server holds a request, so in the last
    // case the client's limit is what ends the wait.
    service.setTimeoutForAnswer(500ms);  // far above what the quick cases take
    struct Case {
        const char* name;
        std::string url;
        long code;
        const char* body;
        bool hasError;
    };
    const Case cases[] = {
        {"server error", server.url("/fail"), 500, "boom", false},
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.port) + "/", -1, "", true},
        {"no answer within the limit", server.url("/hang"), -1, "", true},
    };
    for (const auto& c : cases) {
        Result result;
        bool called = false;
        HttpRequest* get = request(HttpRequest::Type::Get, c.url);
        get->setResponseCallback([&](HttpService* from, HttpResponse* response) {
            EXPECT_EQ(from, &service);
            // Tag and thread are left empty because these cases do not check them.
            result = {response->getResponseCode(),
                      response->isSucceed(),
                      response->getResponseData(),
                      response->getErrorBuffer(),
                      "",
                      {}};
            called = true;
        });
        service.send(get);
        ASSERT_TRUE(pumpUntil(service, [&] { return called; })) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        // A status of 500 counts as a failure even though the answer arrived: it keeps its code
        // and body and has no error text. Without an answer the code is -1, the body is empty and
        // the error says why.
        EXPECT_FALSE(result.succeeded) << c.name;
        EXPECT_EQ(result.body, c.body) << c.name;
        EXPECT_EQ(!result.error.empty(), c.hasError) << c.name << ": " << result.error;
    }
}

TEST_F(HttpServiceTest, AnAnswerOverTheLimitFailsWithOneCallbackAndNoBody) {
    // The limit is 8388608 bytes, or 128 of the server's 64 KiB pieces, so the endless answer
    // passes it with the 129th.
    EXPECT_EQ(service.getAnswerLimit(), 8u << 20);
    for (const char* path : {"/endless", "/declared"}) {
        std::vector<Result> results;
        auto* receiver = new Receiver(results);
        HttpRequest* get = request(HttpRequest::Type::Get, server.url(path));
        get->setResponseCallback(receiver, &Receiver::onResponse);
        service.send(get);
        receiver->release();
        ASSERT_TRUE(pumpUntil(service, [&] { return !results.empty(); })) << path;
        // A condition that is never true makes the pump run for the whole 100 ms; its result is
        // ignored on purpose.
        pumpUntil(
            service, [] { return false; }, 100ms);  // no second callback follows
        ASSERT_EQ(results.size(), 1u) << path;
        EXPECT_FALSE(results[0].succeeded) << path;
        EXPECT_TRUE(results[0].body.empty()) << path;
        EXPECT_NE(results[0].error.find("larger than"), std::string::npos) << path << ": " << results[0].error;
    }
    EXPECT_EQ(service.pendingCount(), 0);
}

TEST_F(HttpServiceTest, TwoRequestsInFlightBothComplete) {
    std::vector<Result> results;
    auto* receiver = new Receiver(results);
    // Both requests are sent before the first dispatch, and each is answered in time only if the
    // other is under way too. They share one receiver, whose first reference this case keeps to
    // the end.
    for (const char* tag : {"first", "second"}) {
        HttpRequest* get = request(HttpRequest::Type::Get, server.url("/pair"), tag);
        get->setResponseCallback(receiver, &Receiver::onResponse);
        service.send(get);
    }
    // Requests count as pending from the moment they are sent until their response has been
    // dispatched.
    EXPECT_EQ(service.pendingCount(), 2);
    ASSERT_TRUE(pumpUntil(service, [&] { return results.size() == 2; }));
    // The two answers may arrive in either order, so the tags are compared as a set.
    std::set<std::string> tags;
    for (const auto& result : results) {
        EXPECT_EQ(result.body, "paired");  // the server saw both at once
        EXPECT_EQ(result.thread, std::this_thread::get_id());
        tags.insert(result.tag);
    }
    EXPECT_EQ(tags, (std::set<std::string>{"first", "second"}));
    receiver->release();
}

TEST_F(HttpServiceTest, ShutdownDropsTransfersUnderWayAndReleasesTheirTargets) {
    std::vector<Result> results;
    auto* receiver = new Receiver(results);
    HttpRequest* get = request(HttpRequest::Type::Get, server.url("/hang"));
    get->setResponseCallback(receiver, &Receiver::onResponse);
    service.send(get);
    receiver->release();
    AutoreleasePool::shared().drain();
    {
        std::unique_lock lock(server.mutex);
        // Waits until the handler has been entered, so that the shutdown meets a transfer in
        // progress and not a request still waiting to start.
        ASSERT_TRUE(server.changed.wait_for(lock, 5s, [&] { return server.hanging == 1; }));
    }
    service.shutdown();
    // One more dispatch shows that the shutdown left no response behind that could still call
    // back.
    service.dispatchResponses();
    EXPECT_EQ(Receiver::alive, 0);  // not leaked
    EXPECT_TRUE(results.empty());   // and never called back
    EXPECT_EQ(service.pendingCount(), 0);

    bool called = false;  // the service takes requests again afterwards
    HttpRequest* again = request(HttpRequest::Type::Get, server.url("/fail"));
    again->setResponseCallback([&](HttpService*, HttpResponse*) { called = true; });
    service.send(again);
    EXPECT_TRUE(pumpUntil(service, [&] { return called; }));
}

TEST_F(HttpServiceTest, ProgramExitsCleanlyWithATransferUnderWay) {
    // Server threads are already running, and a plain fork would copy only the calling one. This
    // style starts the test program anew for the child, which then has a working server of its
    // own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must end with status 0, so a crash or abort while statics are destroyed fails the
    // case. std::exit does not unwind the stack, so the lock has to be released by hand first, and
    // the fixture's server and service are not destroyed on the way out.
    EXPECT_EXIT(
        {
            HttpService::shared().send(request(HttpRequest::Type::Get, server.url("/hang")));
            AutoreleasePool::shared().drain();  // the frame ends: only the service holds the request now
            std::unique_lock lock(server.mutex);
            server.changed.wait_for(lock, 5s, [&] { return server.hanging == 1; });
            lock.unlock();
            std::exit(0);  // the static destructors tear the shared service down and release the request
        },
        ::testing::ExitedWithCode(0), "");
}
