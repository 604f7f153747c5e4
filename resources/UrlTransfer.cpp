#include "resources/UrlTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <type_traits>

namespace OSLib {

namespace {

std::atomic<long> lowSpeedBytes{256};
std::atomic<long> lowSpeedSeconds{30};

// Transfers alive (each may be inside libcurl) and whether the host is shutting down; endAll waits on the count.
std::atomic<bool> ending{false};
std::mutex liveMutex;
std::condition_variable liveChanged;
int live = 0;

// A transfer that needs no progress of its own still ends when the host does.
int abortWhenEnding(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return ending.load() ? 1 : 0;
}

int clampToInt(curl_off_t value) {
    if (value < 0) return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Where a body goes, with the count that keeps it under its limit: a body without a declared length (or with a
// false one) is cut off as it passes the limit.
struct Sink {
    FILE* file = nullptr;
    std::string* text = nullptr;
    std::int64_t limit = 0;
    std::int64_t written = 0;
};

// A short count ends the transfer as failed; an exception must not cross libcurl's C frames.
size_t writeToSink(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (static_cast<std::int64_t>(bytes) > sink->limit - sink->written) return 0;
    sink->written += static_cast<std::int64_t>(bytes);
    if (sink->file) return std::fwrite(data, 1, bytes, sink->file);
    try {
        sink->text->append(data, bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

// The options every transfer shares: a body limit (a declared length over it is refused before the body), the
// low-speed limit, no signals (worker threads). Redirects are never followed (libcurl's default): an answer
// that points elsewhere is not the file.
void common(CURL* curl, Sink& sink) {
    curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes.load());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds.load());
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // an error page is not the file
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);     // signals and worker threads do not mix
}

// FAILONERROR catches 4xx and 5xx; a 1xx or 3xx final answer (its body empty or a note) is no file either.
CURLcode checkStatus(CURL* curl, CURLcode code) {
    if (code != CURLE_OK) return code;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300 ? CURLE_OK : CURLE_HTTP_RETURNED_ERROR;
}

// Addresses come from servers (a list's file base, a friend's picture): only the web's schemes are fetched, so an
// address can never make the transfer read a local file or speak another protocol.
void webOnly(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// The body of a download goes to path + ".part" first. A leftover from a killed process has that name: it is
// removed and the file made anew, never opened as it stands, so a link planted there is not followed. A download
// of the same file still running elsewhere holds a lock on its part file, and then this one writes to a file of
// its own.
class PartFile {
public:
    explicit PartFile(const std::string& path) : m_name(path + ".part") {
        int fd = -1;
        if (!heldByAnother(m_name)) {
            ::unlink(m_name.c_str());
            fd = ::open(m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        }
        if (fd < 0) {
            m_name = path + ".XXXXXX.part";
            fd = ::mkstemps(m_name.data(), 5);  // O_EXCL: a fresh file of its own
        }
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !(m_file = ::fdopen(fd, "wb")))) {
            ::unlink(m_name.c_str());
            ::close(fd);
        }
    }
    // Whether a download under way holds name's lock. Opened without following a link and without waiting on a
    // pipe, only to ask.
    static bool heldByAnother(const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    ~PartFile() { discard(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    FILE* file() const { return m_file; }

    // Puts the complete body in place of path; false (and nothing replaced) when it could not be written out.
    bool commit(const std::string& path) {
        bool written = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
        written = written && ::rename(m_name.c_str(), path.c_str()) == 0;
        if (!written) return false;
        std::fclose(m_file);  // releases the lock only after the name has moved
        m_file = nullptr;
        return true;
    }
    void discard() {
        if (!m_file) return;
        ::unlink(m_name.c_str());
        std::fclose(m_file);
        m_file = nullptr;
    }

private:
    std::string m_name;
    FILE* m_file = nullptr;
};

}  // namespace

// libcurl calls it as its progress function, so its arguments must be curl_off_t.
static_assert(std::is_same_v<curl_off_t, std::int64_t>);

bool UrlTransfer::isPartInUse(const std::string& path) {
    return PartFile::heldByAnother(path);
}

void UrlTransfer::setLowSpeedLimit(long bytesPerSecond, long seconds) {
    lowSpeedBytes.store(bytesPerSecond);
    lowSpeedSeconds.store(seconds);
}

int UrlTransfer::reportProgress(void* transfer, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t,
                                std::int64_t) {
    if (ending.load()) return 1;  // libcurl ends the transfer with CURLE_ABORTED_BY_CALLBACK
    const auto* self = static_cast<const UrlTransfer*>(transfer);
    if (self->m_listener) self->m_listener(downloadNow, downloadTotal);
    if (self->m_target && self->m_onProgress)
        (self->m_target->*self->m_onProgress)(clampToInt(downloadNow), clampToInt(downloadTotal));
    return 0;
}

void UrlTransfer::report(ResultHandler handler, int code) const {
    if (m_target && handler) (m_target->*handler)(code);
}

UrlTransfer::UrlTransfer() {
    std::lock_guard lock(liveMutex);
    ++live;
}

UrlTransfer::~UrlTransfer() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
    if (m_globalInitialised) curl_global_cleanup();
    std::lock_guard lock(liveMutex);
    --live;
    liveChanged.notify_all();
}

bool UrlTransfer::endAll(std::chrono::milliseconds wait) {
    ending.store(true);
    std::unique_lock lock(liveMutex);
    return liveChanged.wait_for(lock, wait, [] { return live == 0; });
}

void UrlTransfer::resumeAll() {
    ending.store(false);
}

bool UrlTransfer::isEnding() {
    return ending.load();
}

int UrlTransfer::init() {
    // Counted alive since construction, so a transfer either sees the end here or is waited for by endAll.
    if (ending.load()) return -1;
    if (!m_globalInitialised) {
        const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
        if (code != CURLE_OK) {
            std::fprintf(stderr, "curl_global_init failed: %d \n", code);
            return -1;
        }
        m_globalInitialised = true;
    }
    if (!m_handle) m_handle = curl_easy_init();
    if (!m_handle) {
        std::fprintf(stderr, "curl_easy_init failed\n");
        return -1;
    }
    return 0;
}

int UrlTransfer::downloadFile(const std::string& url, const std::string& path, engine::Object* target,
                              ProgressHandler onProgress, ResultHandler onEnd, ResultHandler onError) {
    m_path = path;
    m_target = target;
    m_onProgress = onProgress;
    m_onEnd = onEnd;
    m_onError = onError;

    auto* curl = static_cast<CURL*>(m_handle);
    if (!curl || ending.load()) {
        report(m_onError, curl ? CURLE_ABORTED_BY_CALLBACK : CURLE_FAILED_INIT);
        return -1;
    }
    curl_easy_reset(curl);
    PartFile part(path);
    if (!part.file()) {
        report(m_onError, CURLE_WRITE_ERROR);
        return -1;
    }
    Sink sink;
    sink.file = part.file();
    sink.limit = m_maxBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    webOnly(curl);
    common(curl, sink);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    CURLcode code = checkStatus(curl, curl_easy_perform(curl));
    if (code == CURLE_OK && !part.commit(path)) code = CURLE_WRITE_ERROR;
    if (code != CURLE_OK) {
        part.discard();
        report(m_onError, code);
        return -1;
    }
    report(m_onEnd, 0);
    return 0;
}

std::string UrlTransfer::doGet(const std::string& url, long timeoutSeconds, std::int64_t maxBytes) {
    if (ending.load()) return std::string();
    CURL* curl = curl_easy_init();
    if (!curl) return std::string();
    std::string body;
    Sink sink;
    sink.text = &body;
    sink.limit = maxBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    webOnly(curl);
    common(curl, sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenEnding);
    const CURLcode code = checkStatus(curl, curl_easy_perform(curl));
    curl_easy_cleanup(curl);
    return code == CURLE_OK ? body : std::string();
}

}  // namespace OSLib
