#include "host/platform/GlobalConfig.h"

#include <cstdlib>

#include "ResourceRoot.h"
#include "ServerHost.h"

namespace {
// Names are appended to a base, so "http://h/tova" must become "http://h/tova/".
std::string baseUrl(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string base = value && *value ? value : fallback;
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}
}  // namespace

std::string GlobalConfig::getServerHost() {
    return baseUrl("TOVA_SERVER", kTovaServerHost);
}

std::string GlobalConfig::getResourceRoot() {
    return baseUrl("TOVA_RESOURCES", kTovaResourceRoot);
}
