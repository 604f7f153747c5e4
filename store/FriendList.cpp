/*
 * Allocates an empty friend record and autoreleases it, so callers never delete it.
 */
#include "store/FriendList.h"

FriendList* FriendList::create() {
    auto* record = new FriendList();
    record->autorelease();
    return record;
}
