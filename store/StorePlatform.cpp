/*
 * Forwards each request unchanged to GamePlatform, keeping nothing itself; the store's key is the
 * device id, fetched anew on each call.
 */
#include "store/StorePlatform.h"

#include "host/platform/GamePlatform.h"

std::string StorePlatform::storeKey() {
    return GamePlatform::getDeviceId();
}

std::string StorePlatform::securableValue(const std::string& key) {
    return GamePlatform::getSecurableStorage(key);
}

void StorePlatform::setSecurableValue(const std::string& key, const std::string& value) {
    GamePlatform::setSecurableStorage(key, value);
}
