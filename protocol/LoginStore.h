#pragma once
#include "protocol/JsonObjectCollection.h"

class Friend;
class LoginResponse;
class Role;

// Writes what the server answers to a login or a binding into the local store through DatabaseDao. Both answers
// carry a role and a friend list, and both go through here, so the two flows store them alike.
class LoginStore {
public:
    LoginStore() = delete;

    // The catalogues of a login answer, whatever its success says: badges, levels, products, scoring
    // configurations, common settings, props, one upsert per element in that order.
    static void storeCatalogues(const LoginResponse& answer);
    // The player's data of an accepted login: the role (which becomes the current player), the time row only on
    // the first run, results, badges, props and friends.
    static void storePlayer(const LoginResponse& answer, bool firstRun);

    // The role of a login answer as the stored profile (StoredRole's limits: coins at least 0, lives at most 5 with
    // one log line), without its time row.
    static void storeRole(const Role& role);
    // A binding answer's role applied to the current player's profile: status 106, the role's nickname, coins at
    // least 0; every other column is kept. Nothing is written while no profile is stored.
    static void storeBoundRole(const Role& role);
    // One friend row per friend; a picture address of "null" is stored empty.
    static void storeFriends(const JsonObjectVector<Friend>& friends);
};
