/*
 * Provides a blank timestamp record whose lifetime autorelease manages.
 */
#include "store/TimeInfo.h"

TimeInfo* TimeInfo::create() {
    auto* record = new TimeInfo();
    record->autorelease();
    return record;
}
