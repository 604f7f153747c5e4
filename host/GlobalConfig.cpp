/*
 * Gives the server host and the resource root, each taken from an environment variable or else
 * from its built-in constant; a variable set to nothing counts as unset.
 */
#include "host/GlobalConfig.h"

#include <cstdlib>

#include "ResourceRoot.h"
#include "ServerHost.h"

std::string GlobalConfig::getServerHost() {
    if (const char* server = std::getenv("TOVA_SERVER"); server && *server) return server;
    return kTovaServerHost;
}

std::string GlobalConfig::getResourceRoot() {
    if (const char* root = std::getenv("TOVA_RESOURCES"); root && *root) return root;
    return kTovaResourceRoot;
}
