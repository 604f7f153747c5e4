/*
 * Makes held-badge records, starting at count zero, that the autorelease pool releases.
 */
#include "store/BadgeStoreInfo.h"

BadgeStoreInfo* BadgeStoreInfo::create() {
    auto* record = new BadgeStoreInfo();
    record->autorelease();
    return record;
}
