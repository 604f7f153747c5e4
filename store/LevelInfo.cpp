/*
 * Hands out a blank level configuration, autoreleased, to be filled through setters.
 */
#include "store/LevelInfo.h"

LevelInfo* LevelInfo::create() {
    auto* record = new LevelInfo();
    record->autorelease();
    return record;
}
