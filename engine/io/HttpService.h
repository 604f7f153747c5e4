#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

namespace engine {

// Runs HTTP transfers on one worker thread (libcurl's multi interface, so several run at once) and hands their
// completions back on the main thread: the director calls dispatchResponses() once a frame. The worker never
// touches an engine object; send() copies out what the transfer needs and the response object is built during
// dispatch.
//
// Three outcomes reach the callback: success (transfer completed, HTTP 200); an HTTP failure (completed, another
// status, error text empty); a transfer failure (libcurl's error text, code -1 when no connection was made or no
// status line came before the answer limit).
class HttpService {
public:
    // The instance the director drains.
    static HttpService& shared();
    HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;
    ~HttpService();

    // Main thread. Retains request until its completion has run; returns at once. The callback runs once: a
    // request sent again needs its callback set again.
    void send(HttpRequest* request);
    // Main thread. Runs the callbacks of every transfer finished since the last call, in finishing order.
    void dispatchResponses();
    // Requests sent whose completion has not run yet.
    int pendingCount() const { return m_pending.load(); }

    // Seconds allowed for connecting, for requests sent from now on.
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    // Time allowed for the whole exchange, from the start through the last byte of the answer, for requests
    // sent from now on. A request still without its complete answer then ends as a transfer failure, like a
    // connection that failed: a server that accepts and never answers does not leave the request open for good.
    void setTimeoutForAnswer(std::chrono::milliseconds limit) { m_answerTimeout = limit; }
    std::chrono::milliseconds getTimeoutForAnswer() const { return m_answerTimeout; }
    // The largest answer body taken, for requests sent from now on. A longer one (declared or as it streams in)
    // ends as a transfer failure and nothing of it is kept, so an endless answer cannot exhaust memory.
    static constexpr std::size_t kDefaultAnswerLimit = 8u << 20;
    void setAnswerLimit(std::size_t bytes) { m_answerLimit = bytes; }
    std::size_t getAnswerLimit() const { return m_answerLimit; }

    // Main thread. Aborts transfers under way, joins the worker and releases unfinished requests without calling
    // them back. Later sends start a new worker.
    void shutdown();

    struct Transfer;

private:
    void stopWorker();
    void run();
    bool start(Transfer& transfer);
    void finish(Transfer& transfer, int result);

    void* m_multi = nullptr;  // CURLM*, shared with the worker; curl_multi_wakeup may be called from any thread
    std::thread m_worker;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Transfer>> m_queued;    // sent, not yet picked up by the worker
    std::vector<std::unique_ptr<Transfer>> m_finished;  // done, waiting for dispatchResponses
    bool m_stopping = false;
    std::atomic<int> m_pending{0};
    int m_connectTimeout = 30;
    std::chrono::milliseconds m_answerTimeout{30000};
    std::size_t m_answerLimit = kDefaultAnswerLimit;
};

}  // namespace engine
