/*
 * Answers the store's platform calls from two static variables that tests can set and inspect.
 */
#include "StandInPlatform.h"

#include "store/StorePlatform.h"

std::string StandInPlatform::key = "AND_0A:1B:2C:3D:4E:5F";
std::map<std::string, std::string> StandInPlatform::securable;

std::string StorePlatform::storeKey() {
    return StandInPlatform::key;
}

std::string StorePlatform::securableValue(const std::string& key) {
    // Looking up with find, not operator[], keeps a read of an absent key from adding an entry.
    auto found = StandInPlatform::securable.find(key);
    return found == StandInPlatform::securable.end() ? std::string() : found->second;
}

void StorePlatform::setSecurableValue(const std::string& key, const std::string& value) {
    StandInPlatform::securable[key] = value;
}
