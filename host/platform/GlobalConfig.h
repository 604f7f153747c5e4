#pragma once
#include <string>

// Settings the other parts of the host read.
class GlobalConfig {
public:
    // The game server's base URL, ending in "/": TOVA_SERVER when set, else the build's TOVA_SERVER_HOST.
    static std::string getServerHost();
    // The resource server's root URL, ending in "/": TOVA_RESOURCES when set, else the build's TOVA_RESOURCE_ROOT.
    static std::string getResourceRoot();
};
