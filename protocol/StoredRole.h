#pragma once
#include "protocol/WireRecords.h"
#include "store/UserInfo.h"

// A role the game server sent, as the local store keeps it. The server's values are outside input: coins below 0
// are kept as 0, and lives above the store's 5 as 5 (with one log line), since the store ends the program on a
// profile with more.
class StoredRole {
public:
    static constexpr int32_t kMaxLife = 5;

    // The profile row of the role: id, status, nickname, gender, area, life, coin, money, payTimes, updateTime.
    static UserInfo profileOf(const Role& role);
    // Writes the profile row and the role's time row (its "targetTime").
    static void write(const Role& role);
};
