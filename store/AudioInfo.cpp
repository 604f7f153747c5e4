/*
 * Makes sound settings records whose release is left to the autorelease pool.
 */
#include "store/AudioInfo.h"

AudioInfo* AudioInfo::create() {
    auto* record = new AudioInfo();
    record->autorelease();
    return record;
}
