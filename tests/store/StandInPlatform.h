#pragma once
#include <map>
#include <string>

// The platform the unit tests give the store in place of the bridge: a fixed store key and a securable storage
// that keeps what it is given (the bridge's stores nothing).
struct StandInPlatform {
    static std::string key;
    static std::map<std::string, std::string> securable;
};
