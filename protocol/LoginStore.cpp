/*
 * Turns the records of a server answer into rows of the local store. Each record fills a row
 * object on the stack, which DatabaseDao then writes. A login stores its catalogues independently
 * of the player, then the role, the current-player id and the player's own rows; a binding relies
 * on that id to find the profile it updates. Nothing is returned, so callers do not learn from
 * here whether a write succeeded.
 */
#include "protocol/LoginStore.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "protocol/LocalRole.h"
#include "protocol/LoginMessages.h"
#include "protocol/RequestValues.h"
#include "protocol/StoredRole.h"
#include "store/DatabaseDao.h"

namespace {
constexpr int kMaxStars = 3;
}  // namespace

// An empty list writes nothing, and rows that the answer no longer mentions are not removed.
void LoginStore::storeCatalogues(const LoginResponse& answer) {
    for (const Badge* badge : answer.badges) {
        BadgeInfo info;
        info.setBid(badge->bid);
        info.setLevel(badge->level);
        info.setResource(badge->resource);
        DatabaseDao::setBadgeInfo(info);
    }
    for (const Level* level : answer.levels) {
        LevelInfo info;
        info.setLid(level->lid);
        info.setType(level->type);
        info.setTime(level->time);
        info.setMoved(level->moved);
        info.setFullScore(level->fullScore);
        info.setScore(level->score);
        info.setDifct(level->difct);
        info.setInitKills(level->initKills);
        info.setInitBadges(level->initBadges);
        info.setCid(level->cid);
        DatabaseDao::setLevelInfo(info);
    }
    for (const Product* product : answer.products) {
        ProductInfo info;
        info.setPid(product->pid);
        info.setType(product->type);
        info.setPrice(product->price);
        info.setNum(product->num);
        DatabaseDao::setProductInfo(info);
    }
    for (const ScoreConfig* config : answer.scoreConfig) {
        ScoreConfigInfo info;
        info.setScid(config->scid);
        info.setCfg(config->cfg);
        info.setDoublehit(config->doublehit);
        info.setQueen(config->queen);
        info.setDoubleTime(config->doubleTime);
        DatabaseDao::setScoreConfigInfo(info);
    }
    for (const Common* common : answer.commons) {
        CommonInfo info;
        info.setMkey(common->mkey);
        info.setMvalue(common->mvalue);
        DatabaseDao::setCommonInfo(info);
    }
    for (const Prop* prop : answer.props) {
        PropInfo info;
        info.setPropId(prop->propId);
        info.setName(prop->name);
        info.setPropDesc(prop->propDesc);
        info.setPrice(prop->price);
        DatabaseDao::setPropInfo(info);
    }
}

// The profile is written before its id becomes the current one, so the id does not point to a
// profile that has yet to be stored. The caller must have checked that the login was accepted,
// since success is not tested here.
void LoginStore::storePlayer(const LoginResponse& answer, bool firstRun) {
    const Role& role = answer.role;
    storeRole(role);
    DatabaseDao::setUserId(role.id);
    // LocalRole::of reads this row back as targetTime. On later runs the server's targetTime is
    // ignored and the local row stays as it is.
    if (firstRun) {
        TimeInfo time;
        time.setRid(role.id);
        time.setUpdateTime(role.targetTime);
        DatabaseDao::setTimeInfo(time);
    }
    for (const BadgeStore* badge : answer.badgeStores) {
        BadgeStoreInfo info;
        info.setBid(badge->bid);
        info.setCount(badge->count);
        info.setUpdateTime(badge->updateTime);
        DatabaseDao::setBadgeStoreInfo(info);
    }
    for (const LevelStore* level : answer.levelStores) {
        LevelStoreInfo info;
        info.setLid(level->lid);
        info.setScore(level->score);
        // The store refuses a result above three stars and ends the program, which guards against a local
        // script; from the server it would end every start until the server changed, so it is stored as three.
        if (level->stars > kMaxStars)
            engine::log("level %d has %d stars; %d are stored", static_cast<int>(level->lid),
                        static_cast<int>(level->stars), kMaxStars);
        // Five stars are stored as 3 and two stay 2. The cast gives std::min two arguments of the
        // same type, which it requires.
        info.setStars(std::min(static_cast<int>(level->stars), kMaxStars));
        info.setUpdateTime(static_cast<int64_t>(level->updateTime));
        DatabaseDao::setLevelStoreInfo(info);
    }
    for (const PropStore* prop : answer.propStores) {
        PropStoreInfo info;
        info.setGoodId(prop->goodId);
        info.setCountNum(prop->countNum);
        info.setStatus(prop->status);
        info.setUpdateTime(prop->updateTime);
        DatabaseDao::setPropStoreInfo(info);
    }
    storeFriends(answer.friendsList);
}

// Coins and lives go through StoredRole's limits: a profile above the life limit would be refused by the store,
// and the refusal ends the program, so a server that sends one at every login would end every start.
void LoginStore::storeRole(const Role& role) {
    DatabaseDao::setUserInfo(StoredRole::profileOf(role));
}

// Of the answer's role just the nickname is used. With 120 coins stored and 0 in the answer, the
// profile keeps 120, so binding an account does not overwrite local progress.
void LoginStore::storeBoundRole(const Role& role) {
    UserInfo* stored = DatabaseDao::getUserInfo(DatabaseDao::getUserId());
    if (!stored) return;
    // Starting from a full copy of the stored row matters because setUserInfo receives a whole
    // profile: a Role filled with just the two changed fields would carry zeros for the rest.
    Role bound = LocalRole::of(stored);
    bound.status = RequestValues::kSocialAccount;
    bound.nickname = role.nickname;
    DatabaseDao::setUserInfo(StoredRole::profileOf(bound));
}

// Friends missing from the list are not deleted here, so a shorter list leaves their rows in
// place.
void LoginStore::storeFriends(const JsonObjectVector<Friend>& friends) {
    for (const Friend* buddy : friends) {
        FriendList info;
        info.setUid(buddy->uid);
        // This is the four-letter text, compared exactly. A JSON null needs no such test, as the
        // string reader already turns it into empty text.
        info.setFigureUrl(buddy->figureUrl == "null" ? std::string() : buddy->figureUrl);
        info.setLevel(buddy->level);
        info.setNickName(buddy->nickname);
        DatabaseDao::setFriendList(info);
    }
}
