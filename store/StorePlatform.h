#pragma once
#include <string>

// What the store asks of the platform bridge: the key of the store and the securable storage that mirrors prop
// counts. StorePlatform.cpp forwards to GamePlatform; it is a library of its own so that a test can link its own
// definitions instead.
class StorePlatform {
public:
    static std::string storeKey();
    static std::string securableValue(const std::string& key);
    static void setSecurableValue(const std::string& key, const std::string& value);
};
