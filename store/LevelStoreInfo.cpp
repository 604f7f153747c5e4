/*
 * Supplies a zeroed level result that the autorelease mechanism owns, not the caller.
 */
#include "store/LevelStoreInfo.h"

LevelStoreInfo* LevelStoreInfo::create() {
    auto* record = new LevelStoreInfo();
    record->autorelease();
    return record;
}
