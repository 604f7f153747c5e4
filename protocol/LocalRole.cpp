/*
 * Copies the current player's stored profile, found through the store's current-player id, field
 * by field into a Role that no longer depends on the store's row.
 */
#include "protocol/LocalRole.h"

#include "store/DatabaseDao.h"

Role LocalRole::snapshot() {
    return of(DatabaseDao::getUserInfo(DatabaseDao::getUserId()));
}

Role LocalRole::of(const UserInfo* profile) {
    Role role;
    if (!profile) return role;
    role.id = profile->getId();
    role.status = profile->getStatus();
    role.nickname = profile->getNickname();
    role.gender = profile->getGender();
    role.area = profile->getArea();
    role.life = profile->getLife();
    role.coin = profile->getCoin();
    role.money = profile->getMoney();
    role.payTimes = profile->getPayTimes();
    role.updateTime = profile->getUpdateTime();
    // Looked up by the profile's own id, so it also suits a profile that is not the current
    // player's.
    if (const TimeInfo* time = DatabaseDao::getTimeInfo(profile->getId())) role.targetTime = time->getUpdateTime();
    return role;
}
