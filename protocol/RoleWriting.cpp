/*
 * Turns roles and friend records received from the server into store rows. Both profile writers
 * end in storeProfile, which brings coins and lives into range before the upsert; a new profile
 * writer here should go through it too.
 */
#include "protocol/RoleWriting.h"

#include "engine/base/Log.h"
#include "protocol/RequestValues.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/UserInfo.h"

// Changes the caller's object in place: coin -20 and life 8 become 0 and 5. A negative life is
// passed on unchanged.
void RoleWriting::storeProfile(UserInfo& profile) {
    if (profile.getCoin() < 0) profile.setCoin(0);
    if (profile.getLife() > kMaxLife) {
        // Logged before the cut, while getLife still gives the received number.
        engine::log("role %lld: life %d is above %d, stored as %d", static_cast<long long>(profile.getId()),
                    profile.getLife(), kMaxLife, kMaxLife);
        profile.setLife(kMaxLife);
    }
    DatabaseDao::setUserInfo(profile);
}

void RoleWriting::writeRole(const Role& role) {
    UserInfo profile;
    profile.setId(role.id);
    profile.setStatus(role.status);
    profile.setNickname(role.nickname);
    profile.setGender(role.gender);
    profile.setArea(role.area);
    profile.setLife(role.life);
    profile.setCoin(role.coin);
    profile.setMoney(role.money);
    profile.setPayTimes(role.payTimes);
    profile.setUpdateTime(role.updateTime);
    storeProfile(profile);
}

void RoleWriting::writeBoundRole(const Role& role) {
    UserInfo* stored = DatabaseDao::getUserInfo(DatabaseDao::getUserId());
    if (!stored) return;
    // Working on a copy keeps these setters from changing the object the store handed out.
    UserInfo profile = *stored;
    profile.setStatus(RequestValues::kSocialAccount);
    profile.setNickname(role.nickname);
    storeProfile(profile);
}

void RoleWriting::writeFriends(const JsonObjectVector<Friend>& friends) {
    for (const Friend* entry : friends) {
        FriendList row;
        row.setUid(entry->uid);
        row.setFigureUrl(entry->figureUrl == "null" ? "" : entry->figureUrl);
        row.setLevel(entry->level);
        row.setNickName(entry->nickname);
        DatabaseDao::setFriendList(row);
    }
}
