/*
 * Creates a scoring configuration with empty defaults, autoreleased for the caller.
 */
#include "store/ScoreConfigInfo.h"

ScoreConfigInfo* ScoreConfigInfo::create() {
    auto* record = new ScoreConfigInfo();
    record->autorelease();
    return record;
}
