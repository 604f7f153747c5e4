#include "engine/io/HttpService.h"

#include <curl/curl.h>

#include <cstring>
#include <new>
#include <string>

namespace engine {

// Everything the worker needs, copied from the request on the main thread, and what it found out.
struct HttpService::Transfer {
    HttpRequest* request = nullptr;  // retained; retained and released on the main thread only
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    long connectTimeout = 0;
    long answerTimeoutMs = 0;
    std::size_t answerLimit = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    long code = -1;
    bool succeeded = false;
    std::string received;
    std::string error;
    bool overLimit = false;
    bool outOfMemory = false;

    // The easy handle goes first because it still refers to the header list. By then run() has
    // taken the handle out of the multi handle, or it was never added.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

namespace {
// A short count ends the transfer as a write error; exceptions must not cross libcurl's C frames.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpService::Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > transfer->answerLimit - transfer->received.size()) {
        transfer->overLimit = true;
        return 0;
    }
    try {
        transfer->received.append(data, bytes);
    } catch (const std::bad_alloc&) {
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

CURLM* asMulti(void* handle) {
    return static_cast<CURLM*>(handle);
}
}  // namespace

HttpService& HttpService::shared() {
    static HttpService instance;
    return instance;
}

HttpService::HttpService() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

HttpService::~HttpService() {
    // The shared service is made at the first send, after the director and the script engine, so at process exit
    // it goes before them and the targets its unfinished requests release still find them.
    shutdown();
    // shutdown() has already destroyed the remaining easy handles, and the global cleanup must
    // come after every other libcurl call.
    curl_multi_cleanup(asMulti(m_multi));
    curl_global_cleanup();
}

void HttpService::send(HttpRequest* request) {
    if (!request) return;
    auto transfer = std::make_unique<Transfer>();
    request->retain();
    transfer->request = request;
    transfer->type = request->getRequestType();
    transfer->url = request->getUrl();
    transfer->headers = request->getHeaders();
    transfer->body = request->getRequestData();
    transfer->connectTimeout = m_connectTimeout;
    transfer->answerTimeoutMs = static_cast<long>(m_answerTimeout.count());
    transfer->answerLimit = m_answerLimit;
    ++m_pending;
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(transfer));
        if (!m_worker.joinable()) {
            m_stopping = false;
            m_worker = std::thread(&HttpService::run, this);
        }
    }
    curl_multi_wakeup(asMulti(m_multi));
}

void HttpService::dispatchResponses() {
    std::vector<std::unique_ptr<Transfer>> finished;
    {
        std::lock_guard lock(m_mutex);
        finished.swap(m_finished);
    }
    // callbacks run without the lock: they may send again
    for (auto& transfer : finished) {
        HttpRequest* request = transfer->request;
        auto* response = new HttpResponse(request, transfer->code, transfer->succeeded, std::move(transfer->received),
                                          std::move(transfer->error));
        // Counted down before the callback, so pendingCount() read inside it no longer includes
        // this request.
        --m_pending;
        request->complete(this, response);
        response->release();
        request->release();
    }
}

void HttpService::shutdown() {
    stopWorker();
    std::vector<std::unique_ptr<Transfer>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queued);
        for (auto& transfer : m_finished) dropped.push_back(std::move(transfer));
        m_finished.clear();
    }
    // Released outside the lock, because the last release destroys the request, which in turn
    // releases its callback target and may run that object's destructor.
    for (auto& transfer : dropped) {
        --m_pending;
        transfer->request->release();
    }
}

void HttpService::stopWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The wakeup ends a poll in progress, so the join need not wait out its timeout. The lock is
    // already released here, since the worker needs it to see m_stopping.
    curl_multi_wakeup(asMulti(m_multi));
    if (m_worker.joinable()) m_worker.join();
}

void HttpService::run() {
    CURLM* multi = asMulti(m_multi);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) break;
            arrived.swap(m_queued);
        }
        for (auto& transfer : arrived) {
            // A transfer that fails here still goes to m_finished, so its callback runs with code
            // -1 and the text below.
            if (start(*transfer) && curl_multi_add_handle(multi, transfer->easy) == CURLM_OK) {
                active.push_back(std::move(transfer));
                continue;
            }
            transfer->error = "cannot start the transfer";
            std::lock_guard lock(m_mutex);
            m_finished.push_back(std::move(transfer));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;  // read before the handle is removed
            curl_multi_remove_handle(multi, easy);
            // Finds the Transfer that owns this handle. The erase invalidates the iterator, hence
            // the break straight after it.
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->easy != easy) continue;
                finish(**it, result);
                std::lock_guard lock(m_mutex);
                m_finished.push_back(std::move(*it));
                active.erase(it);
                break;
            }
        }
        // Sleeps until a socket is ready, a wakeup arrives or a second passes. A wakeup sent
        // before the poll begins makes it return at once, so a request queued since the swap above
        // is not left waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Aborted transfers go back to the queue, where shutdown() finds them.
    std::lock_guard lock(m_mutex);
    for (auto& transfer : active) {
        curl_multi_remove_handle(multi, transfer->easy);
        m_queued.push_back(std::move(transfer));
    }
}

bool HttpService::start(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    transfer.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, transfer.connectTimeout);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.answerTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // a declared length over the limit is refused before any of the body comes
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.answerLimit));
    bool hasExpect = false;
    for (const auto& header : transfer.headers) {
        transfer.headerList = curl_slist_append(transfer.headerList, header.c_str());
        hasExpect = hasExpect || strncasecmp(header.c_str(), "Expect:", 7) == 0;
    }
    if (transfer.type == HttpRequest::Type::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        // libcurl would wait for a "100 Continue" before larger bodies, a round trip servers rarely need
        if (!hasExpect) transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (transfer.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    return true;
}

void HttpService::finish(Transfer& transfer, int result) {
    long code = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &code);
    transfer.code = code == 0 ? -1 : code;  // 0: no answer ever came
    transfer.succeeded = result == CURLE_OK && code == 200;
    if (result == CURLE_FILESIZE_EXCEEDED || transfer.overLimit) {
        transfer.error = "the answer is larger than " + std::to_string(transfer.answerLimit) + " bytes";
    } else if (transfer.outOfMemory) {
        transfer.error = "no memory for the answer";
    } else if (result != CURLE_OK) {
        transfer.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(CURLcode(result));
    }
    if (result != CURLE_OK) std::string().swap(transfer.received);  // a part of an answer is no answer
}

}  // namespace engine
