#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace OSLib {

// A small blocking HTTP client on libcurl's easy interface: resource lists as text (doGet) and files to disk
// (downloadFile) with progress, end and error callbacks. Calls block, so downloads run on a worker thread; the
// callbacks run on that thread.
//
// The callback target and members belong to the transfer: the screens' picture workers and the resource update
// download side by side, each with a transfer of its own.
class UrlTransfer {
public:
    using ProgressHandler = void (engine::Object::*)(int now, int total);
    using ResultHandler = void (engine::Object::*)(int code);

    UrlTransfer() = default;
    ~UrlTransfer();
    UrlTransfer(const UrlTransfer&) = delete;
    UrlTransfer& operator=(const UrlTransfer&) = delete;

    // Initialises libcurl and makes this transfer's handle; 0, or -1 with a message on standard error.
    int init();

    // Downloads url to path. The body goes to a temporary file beside path that replaces path only when the whole
    // transfer succeeded, so a failed or cut download leaves the previous file as it was. A transport failure or
    // an HTTP status of 400 or more is a failure: onError gets libcurl's code and -1 is returned; on success onEnd
    // gets 0 and 0 is returned. No callbacks are made when target is null. The whole transfer may take 1500 s.
    int downloadFile(const std::string& url, const std::string& path, engine::Object* target,
                     ProgressHandler onProgress, ResultHandler onEnd, ResultHandler onError);

    // The body of url (binary-safe), or empty when the transfer failed, timed out after timeoutSeconds or was
    // answered with an HTTP status of 400 or more. Needs no init().
    std::string doGet(const std::string& url, long timeoutSeconds);

private:
    static int reportProgress(void* transfer, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t,
                              std::int64_t);
    void report(ResultHandler handler, int code) const;

    engine::Object* m_target = nullptr;
    ProgressHandler m_onProgress = nullptr;
    ResultHandler m_onEnd = nullptr;
    ResultHandler m_onError = nullptr;
    void* m_handle = nullptr;  // the CURL easy handle
    bool m_globalInitialised = false;
    std::string m_path;
};

}  // namespace OSLib
