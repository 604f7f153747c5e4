/*
 * Makes blank badge catalogue records, handed to the autorelease pool at birth.
 */
#include "store/BadgeInfo.h"

BadgeInfo* BadgeInfo::create() {
    auto* record = new BadgeInfo();
    record->autorelease();
    return record;
}
