#include "host/GlobalConfig.h"

#include <cstdlib>

#include "ServerHost.h"

std::string GlobalConfig::getServerHost() {
    if (const char* server = std::getenv("TOVA_SERVER"); server && *server) return server;
    return kTovaServerHost;
}
