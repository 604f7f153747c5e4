/*
 * Produces a role record with default fields, autoreleased on creation.
 */
#include "store/UserInfo.h"

UserInfo* UserInfo::create() {
    auto* record = new UserInfo();
    record->autorelease();
    return record;
}
