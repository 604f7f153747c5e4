#include "resources/UrlTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace OSLib {

namespace {

constexpr long kDownloadTimeoutSeconds = 1500;

int clampToInt(curl_off_t value) {
    if (value < 0) return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

size_t appendToString(char* data, size_t size, size_t count, void* user) {
    try {
        static_cast<std::string*>(user)->append(data, size * count);
    } catch (const std::bad_alloc&) {
        return 0;  // ends the transfer as failed; an exception must not cross libcurl's C frames
    }
    return size * count;
}

// Addresses come from servers (a list's file base, a friend's picture): only the web's schemes are fetched, so an
// address can never make the transfer read a local file or speak another protocol.
void webOnly(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// The body of a download goes to path + ".part" first. A leftover from a killed process has that name, so the next
// download of the same file reuses it; a download of the same file still running elsewhere holds a lock on it, and
// then this one writes to a file of its own.
class PartFile {
public:
    explicit PartFile(const std::string& path) : m_name(path + ".part") {
        int fd = ::open(m_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            m_name = path + ".XXXXXX.part";
            fd = ::mkstemps(m_name.data(), 5);
            if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
        }
        if (fd < 0 || ::ftruncate(fd, 0) != 0 || !(m_file = ::fdopen(fd, "wb"))) {
            if (fd >= 0) {
                ::unlink(m_name.c_str());
                ::close(fd);
            }
        }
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

int UrlTransfer::reportProgress(void* transfer, std::int64_t downloadTotal, std::int64_t downloadNow, std::int64_t,
                                std::int64_t) {
    const auto* self = static_cast<const UrlTransfer*>(transfer);
    if (self->m_target && self->m_onProgress)
        (self->m_target->*self->m_onProgress)(clampToInt(downloadNow), clampToInt(downloadTotal));
    return 0;
}

void UrlTransfer::report(ResultHandler handler, int code) const {
    if (m_target && handler) (m_target->*handler)(code);
}

UrlTransfer::~UrlTransfer() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
    if (m_globalInitialised) curl_global_cleanup();
}

int UrlTransfer::init() {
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
    if (!curl) {
        report(m_onError, CURLE_FAILED_INIT);
        return -1;
    }
    curl_easy_reset(curl);
    PartFile part(path);
    if (!part.file()) {
        report(m_onError, CURLE_WRITE_ERROR);
        return -1;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    webOnly(curl);
    curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, part.file());
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kDownloadTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // an error page is not the file
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);     // signals and worker threads do not mix

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK && !part.commit(path)) code = CURLE_WRITE_ERROR;
    if (code != CURLE_OK) {
        part.discard();
        report(m_onError, code);
        return -1;
    }
    report(m_onEnd, 0);
    return 0;
}

std::string UrlTransfer::doGet(const std::string& url, long timeoutSeconds) {
    CURL* curl = curl_easy_init();
    if (!curl) return std::string();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    webOnly(curl);
    curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK ? body : std::string();
}

}  // namespace OSLib
