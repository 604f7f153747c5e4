/*
 * Makes empty key and value records, already autoreleased when the caller gets them.
 */
#include "store/CommonInfo.h"

CommonInfo* CommonInfo::create() {
    auto* record = new CommonInfo();
    record->autorelease();
    return record;
}
