/*
 * Returns a new prop holding with count zero, already autoreleased.
 */
#include "store/PropStoreInfo.h"

PropStoreInfo* PropStoreInfo::create() {
    auto* record = new PropStoreInfo();
    record->autorelease();
    return record;
}
