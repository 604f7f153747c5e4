/*
 * Logs every reported store error, but calls the installed notice only for the first one since
 * start-up or reset.
 */
#include "store/StoreTrouble.h"

#include <utility>

#include "engine/base/Log.h"

namespace {
std::function<void()>& notice() {
    static std::function<void()> installed;
    return installed;
}
bool given = false;
}  // namespace

void StoreTrouble::report(const char* what, const std::exception& error) {
    engine::log("store error while %s: %s", what, error.what());
    if (given) return;
    // Set before the call, so a report made inside the notice is only logged.
    given = true;
    if (notice()) notice()();
}

void StoreTrouble::setNotice(std::function<void()> shown) {
    notice() = std::move(shown);
}

bool StoreTrouble::noticed() {
    return given;
}

void StoreTrouble::reset() {
    given = false;
}
