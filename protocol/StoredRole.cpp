/*
 * Converts a server role into a profile row and stores it together with a time row.
 */
#include "protocol/StoredRole.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "store/DatabaseDao.h"

UserInfo StoredRole::profileOf(const Role& role) {
    UserInfo profile;
    profile.setId(role.id);
    profile.setStatus(role.status);
    profile.setNickname(role.nickname);
    profile.setGender(role.gender);
    profile.setArea(role.area);
    if (role.life > kMaxLife) {
        engine::log("role %lld has %d lives; %d are stored", static_cast<long long>(role.id), role.life, kMaxLife);
    }
    // A role with life 8 and coin -3 gives a row with 5 and 0; the role itself stays unchanged.
    profile.setLife(std::min(role.life, kMaxLife));
    profile.setCoin(std::max(role.coin, 0));
    profile.setMoney(role.money);
    profile.setPayTimes(role.payTimes);
    profile.setUpdateTime(role.updateTime);
    return profile;
}

void StoredRole::write(const Role& role) {
    DatabaseDao::setUserInfo(profileOf(role));
    TimeInfo time;
    time.setRid(role.id);
    // This is the role's targetTime, not the updateTime kept in the profile; fillLoadMsg later
    // reads it.
    time.setUpdateTime(role.targetTime);
    DatabaseDao::setTimeInfo(time);
}
