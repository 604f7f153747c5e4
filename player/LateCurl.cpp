// libcurl's functions the engine and the host call, opened late (LateLibrary.h). Without the library every
// transfer fails with an error, as one does without a network.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "player/LateLibrary.h"

// Declares the static pointer real inside the calling function, set on its first call; threads
// arriving meanwhile wait for it. The type comes from curl.h's own declaration, so the signatures
// cannot drift apart. A null result is kept as well: a failed lookup is not tried again.
#define LATE_CURL(name) static const auto real = lateCurl().function<decltype(&::name)>(#name)

extern "C" {
CURLcode curl_global_init(long flags) {
    LATE_CURL(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}
void curl_global_cleanup() {
    LATE_CURL(curl_global_cleanup);
    if (real) real();
}
CURL* curl_easy_init() {
    LATE_CURL(curl_easy_init);
    // Null is libcurl's own sign of failure, so callers need no separate check for a missing
    // library.
    return real ? real() : nullptr;
}
void curl_easy_cleanup(CURL* easy) {
    LATE_CURL(curl_easy_cleanup);
    if (real) real(easy);
}
void curl_easy_reset(CURL* easy) {
    LATE_CURL(curl_easy_reset);
    if (real) real(easy);
}
CURLcode curl_easy_perform(CURL* easy) {
    LATE_CURL(curl_easy_perform);
    return real ? real(easy) : CURLE_FAILED_INIT;
}
// The option's number says the type of its one argument: a long, a pointer (data or function), or a curl_off_t.
CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
    LATE_CURL(curl_easy_setopt);
    // Returns before va_start, so no va_end is owed on this path.
    if (!real) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    // va_arg must name the type the caller really passed. CURLOPT_TIMEOUT is 13, below 10000, and
    // is read as a long; CURLOPT_INFILESIZE_LARGE is 30115 and is read as a curl_off_t.
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(easy, option, va_arg(arguments, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = real(easy, option, va_arg(arguments, curl_off_t));
    } else {
        // Takes the object and function pointers from 10000 up, such as CURLOPT_URL at 10002, and
        // the blob structs from 40000 up. Reading a function pointer as void* relies on both
        // having one size, as on POSIX systems.
        result = real(easy, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}
// Every piece of information is written through the one pointer given.
CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
    LATE_CURL(curl_easy_getinfo);
    if (!real) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    // Callers pass long*, char** and other pointers; the library picks the real type from info, so
    // the address is just handed on.
    const CURLcode result = real(easy, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}
const char* curl_easy_strerror(CURLcode code) {
    LATE_CURL(curl_easy_strerror);
    // The fallback is a string literal, which the caller must not free, like libcurl's own texts.
    return real ? real(code) : "libcurl could not be loaded";
}
char* curl_easy_escape(CURL* easy, const char* text, int length) {
    LATE_CURL(curl_easy_escape);
    return real ? real(easy, text, length) : nullptr;
}
void curl_free(void* memory) {
    LATE_CURL(curl_free);
    // Memory from curl_easy_escape has to go back through the library that allocated it. Without
    // the library that function returned null, so there is nothing to release.
    if (real) real(memory);
}
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    LATE_CURL(curl_slist_append);
    return real ? real(list, text) : nullptr;
}
void curl_slist_free_all(curl_slist* list) {
    LATE_CURL(curl_slist_free_all);
    if (real) real(list);
}
CURLM* curl_multi_init() {
    LATE_CURL(curl_multi_init);
    return real ? real() : nullptr;
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
    LATE_CURL(curl_multi_cleanup);
    // Without the library curl_multi_init gave null, so no valid handle can reach the multi
    // functions and this code fits.
    return real ? real(multi) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    LATE_CURL(curl_multi_add_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    LATE_CURL(curl_multi_remove_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    LATE_CURL(curl_multi_perform);
    // When the library is missing, running is left untouched, so callers must look at the result
    // before reading it.
    return real ? real(multi, running) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready) {
    LATE_CURL(curl_multi_poll);
    // In the fallback below, a timeout of 1000 waits 50 ms and a negative one does not wait at
    // all.
    if (real) return real(multi, extra, extraCount, timeoutMs, ready);
    // nothing can arrive: a worker polling in a loop waits a little instead of spinning
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(timeoutMs, 0, 50)));
    if (ready) *ready = 0;
    return CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_wakeup(CURLM* multi) {
    LATE_CURL(curl_multi_wakeup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    LATE_CURL(curl_multi_info_read);
    // Cleared up front so that a caller reads 0 messages left when there is no library to set it.
    if (queued) *queued = 0;
    return real ? real(multi, queued) : nullptr;
}
}  // extern "C"
