#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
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

    UrlTransfer();
    ~UrlTransfer();
    UrlTransfer(const UrlTransfer&) = delete;
    UrlTransfer& operator=(const UrlTransfer&) = delete;

    // Initialises libcurl and makes this transfer's handle; 0, or -1 with a message on standard error.
    int init();

    // Downloads url to path. The body goes to a temporary file beside path that replaces path only when the whole
    // transfer succeeded, so a failed or cut download leaves the previous file as it was. Only a 2xx answer is the
    // file: a transport failure, any other status (redirects are not followed) or a body over the size limit is a
    // failure: onError gets libcurl's code and -1 is returned; on success onEnd gets 0 and 0 is returned. No
    // callbacks are made when target is null. The whole transfer may take 1500 s.
    int downloadFile(const std::string& url, const std::string& path, engine::Object* target,
                     ProgressHandler onProgress, ResultHandler onEnd, ResultHandler onError);

    // The body of url (binary-safe), or empty when the transfer failed, timed out after timeoutSeconds, was
    // answered with a status other than 2xx, or was longer than maxBytes. Needs no init().
    std::string doGet(const std::string& url, long timeoutSeconds, std::int64_t maxBytes = kDefaultMaxBytes);

    // The largest body downloadFile takes; a declared length over it is refused before the body comes.
    static constexpr std::int64_t kDefaultMaxBytes = std::int64_t{64} << 20;
    void setMaxBytes(std::int64_t bytes) { m_maxBytes = bytes; }
    // Seconds the whole of downloadFile may take (1500 unless changed).
    void setTimeout(long seconds) { m_timeoutSeconds = seconds; }
    // Called on the transfer's thread as bytes arrive (now, total; total 0 while unknown), beside onProgress.
    void setProgressListener(std::function<void(std::int64_t now, std::int64_t total)> listener) {
        m_listener = std::move(listener);
    }

    // A transfer slower than bytesPerSecond for seconds on end fails, so a server that trickles cannot hold a
    // download (and the screen waiting on it) for the whole time-out. Class-wide; 256 bytes per second for 30 s
    // unless changed (tests shorten it).
    static void setLowSpeedLimit(long bytesPerSecond, long seconds);

    // Whether a download under way still writes to the part file at path (it holds a lock on it).
    static bool isPartInUse(const std::string& path);

    // For a host that shuts down: every transfer under way ends as failed, no new one starts (init and doGet fail
    // at once), and the call waits up to `wait` for the last transfer to let go of libcurl, so that no worker is
    // inside libcurl or its TLS stack while the process's exit handlers take them down. Returns whether none was
    // left. resumeAll() lets transfers start again, for a host made anew in the same process.
    static bool endAll(std::chrono::milliseconds wait);
    static void resumeAll();
    static bool isEnding();

private:
    static int reportProgress(void* transfer, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t,
                              std::int64_t);
    void report(ResultHandler handler, int code) const;

    engine::Object* m_target = nullptr;
    ProgressHandler m_onProgress = nullptr;
    ResultHandler m_onEnd = nullptr;
    ResultHandler m_onError = nullptr;
    std::function<void(std::int64_t, std::int64_t)> m_listener;
    std::int64_t m_maxBytes = kDefaultMaxBytes;
    long m_timeoutSeconds = 1500;
    void* m_handle = nullptr;  // the CURL easy handle
    bool m_globalInitialised = false;
    std::string m_path;
};

}  // namespace OSLib
