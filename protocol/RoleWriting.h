#pragma once
#include "protocol/JsonObjectCollection.h"
#include "protocol/WireRecords.h"

class UserInfo;

// Writes what the server says of the player into the store: the login's profile and the account binding's, and
// the friends both answers carry. The store refuses a profile with more than 5 lives and ends the program; a
// server that sends more would then stop every start, so such a profile is stored with 5 and one log line.
class RoleWriting {
public:
    static constexpr int kMaxLife = 5;

    // The login's profile: id, status, nickname, gender, area, life, money, payTimes and updateTime of the role,
    // its coins raised to 0 when negative.
    static void writeRole(const Role& role);
    // The binding's: the current player's stored profile marked as bound to a social account (status 106) under
    // the role's nickname, every other column kept. Nothing is written when no profile is stored.
    static void writeBoundRole(const Role& role);
    // One friend row each; a picture address "null" is stored empty.
    static void writeFriends(const JsonObjectVector<Friend>& friends);

private:
    // Coins at least 0, lives at most 5, then the store's upsert.
    static void storeProfile(UserInfo& profile);
};
