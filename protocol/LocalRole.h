#pragma once
#include "protocol/WireRecords.h"

class UserInfo;

// The player's profile as the local store holds it, in the form several requests carry: the profile row's fields,
// "targetTime" from the role's time row, "figureUrl" empty. A missing row gives zeros and empty strings.
class LocalRole {
public:
    // The current player's profile (the store's current-player id).
    static Role snapshot();
    // The given profile row, which may be null.
    static Role of(const UserInfo* profile);
};
