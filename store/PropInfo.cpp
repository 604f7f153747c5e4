/*
 * Builds an empty catalogue entry and leaves its release to autorelease.
 */
#include "store/PropInfo.h"

PropInfo* PropInfo::create() {
    auto* record = new PropInfo();
    record->autorelease();
    return record;
}
