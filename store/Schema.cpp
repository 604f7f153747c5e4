/*
 * Maps each record class to its SQLite table and creates those tables. A tableOf specialization
 * pairs column names with getters and setters and keeps the result in a function-local static, so
 * it is built once, on the first call, even with several threads, and the returned reference stays
 * valid. create and tableNames both walk one list of classes, All, and take the SQL and the names
 * from these descriptors. A new table therefore needs a specialization here, its declaration in
 * the header and an entry in All.
 */
#include "store/Schema.h"

#include "store/UserInfo.h"
#include "store/LevelStoreInfo.h"
#include "store/LevelInfo.h"
#include "store/ProductInfo.h"
#include "store/BadgeInfo.h"
#include "store/BadgeStoreInfo.h"
#include "store/PropStoreInfo.h"
#include "store/TimeInfo.h"
#include "store/PropInfo.h"
#include "store/ScoreConfigInfo.h"
#include "store/AudioInfo.h"
#include "store/CommonInfo.h"
#include "store/FriendList.h"
#include "store/db/Transaction.h"

namespace db {

// The ten columns are the same fields, in the same order, that PlayerRecordGuard::sealOf hashes. A
// column added here but not there would be stored without being covered by the seal.
template <>
const TableDescriptor<UserInfo>& tableOf<UserInfo>() {
    using T = TableDescriptor<UserInfo>;
    // The accessors are member pointers, so a renamed one fails to compile, but the column name is
    // a plain string the compiler cannot check. Changing a string here does not alter a database
    // that already exists.
    static const T table("UserInfo", {
        T::column("id", &UserInfo::getId, &UserInfo::setId),
        T::column("status", &UserInfo::getStatus, &UserInfo::setStatus),
        T::column("nickname", &UserInfo::getNickname, &UserInfo::setNickname),
        T::column("gender", &UserInfo::getGender, &UserInfo::setGender),
        T::column("area", &UserInfo::getArea, &UserInfo::setArea),
        T::column("life", &UserInfo::getLife, &UserInfo::setLife),
        T::column("coin", &UserInfo::getCoin, &UserInfo::setCoin),
        T::column("money", &UserInfo::getMoney, &UserInfo::setMoney),
        T::column("payTimes", &UserInfo::getPayTimes, &UserInfo::setPayTimes),
        T::column("updateTime", &UserInfo::getUpdateTime, &UserInfo::setUpdateTime),
    });
    return table;
}

// Shares the lid numbering with LevelInfo but has its own row, so saving a result leaves the
// level's configuration alone. The score column here is the player's, separate from the one in
// LevelInfo.
template <>
const TableDescriptor<LevelStoreInfo>& tableOf<LevelStoreInfo>() {
    using T = TableDescriptor<LevelStoreInfo>;
    static const T table("LevelStoreInfo", {
        T::column("lid", &LevelStoreInfo::getLid, &LevelStoreInfo::setLid),
        T::column("score", &LevelStoreInfo::getScore, &LevelStoreInfo::setScore),
        T::column("stars", &LevelStoreInfo::getStars, &LevelStoreInfo::setStars),
        T::column("updateTime", &LevelStoreInfo::getUpdateTime, &LevelStoreInfo::setUpdateTime),
    });
    return table;
}

// initKills and initBadges are stored as the text that was set; nothing here parses them.
template <>
const TableDescriptor<LevelInfo>& tableOf<LevelInfo>() {
    using T = TableDescriptor<LevelInfo>;
    static const T table("LevelInfo", {
        T::column("lid", &LevelInfo::getLid, &LevelInfo::setLid),
        T::column("type", &LevelInfo::getType, &LevelInfo::setType),
        T::column("time", &LevelInfo::getTime, &LevelInfo::setTime),
        T::column("moved", &LevelInfo::getMoved, &LevelInfo::setMoved),
        T::column("fullScore", &LevelInfo::getFullScore, &LevelInfo::setFullScore),
        T::column("score", &LevelInfo::getScore, &LevelInfo::setScore),
        T::column("difct", &LevelInfo::getDifct, &LevelInfo::setDifct),
        T::column("initKills", &LevelInfo::getInitKills, &LevelInfo::setInitKills),
        T::column("initBadges", &LevelInfo::getInitBadges, &LevelInfo::setInitBadges),
        T::column("cid", &LevelInfo::getCid, &LevelInfo::setCid),
    });
    return table;
}

// price is a double while the other three columns are 32-bit integers, so a fractional price is
// kept.
template <>
const TableDescriptor<ProductInfo>& tableOf<ProductInfo>() {
    using T = TableDescriptor<ProductInfo>;
    static const T table("ProductInfo", {
        T::column("pid", &ProductInfo::getPid, &ProductInfo::setPid),
        T::column("type", &ProductInfo::getType, &ProductInfo::setType),
        T::column("price", &ProductInfo::getPrice, &ProductInfo::setPrice),
        T::column("num", &ProductInfo::getNum, &ProductInfo::setNum),
    });
    return table;
}

template <>
const TableDescriptor<BadgeInfo>& tableOf<BadgeInfo>() {
    using T = TableDescriptor<BadgeInfo>;
    static const T table("BadgeInfo", {
        T::column("bid", &BadgeInfo::getBid, &BadgeInfo::setBid),
        T::column("level", &BadgeInfo::getLevel, &BadgeInfo::setLevel),
        T::column("resource", &BadgeInfo::getResource, &BadgeInfo::setResource),
    });
    return table;
}

template <>
const TableDescriptor<BadgeStoreInfo>& tableOf<BadgeStoreInfo>() {
    using T = TableDescriptor<BadgeStoreInfo>;
    static const T table("BadgeStoreInfo", {
        T::column("bid", &BadgeStoreInfo::getBid, &BadgeStoreInfo::setBid),
        T::column("count", &BadgeStoreInfo::getCount, &BadgeStoreInfo::setCount),
        T::column("updateTime", &BadgeStoreInfo::getUpdateTime, &BadgeStoreInfo::setUpdateTime),
    });
    return table;
}

// goodId identifies the row, so five pieces of one prop are one row with countNum 5, not five
// rows.
template <>
const TableDescriptor<PropStoreInfo>& tableOf<PropStoreInfo>() {
    using T = TableDescriptor<PropStoreInfo>;
    static const T table("PropStoreInfo", {
        T::column("goodId", &PropStoreInfo::getGoodId, &PropStoreInfo::setGoodId),
        T::column("countNum", &PropStoreInfo::getCountNum, &PropStoreInfo::setCountNum),
        T::column("status", &PropStoreInfo::getStatus, &PropStoreInfo::setStatus),
        T::column("updateTime", &PropStoreInfo::getUpdateTime, &PropStoreInfo::setUpdateTime),
    });
    return table;
}

// rid is 64 bits wide like the id of UserInfo, so a role id fits here without being cut.
template <>
const TableDescriptor<TimeInfo>& tableOf<TimeInfo>() {
    using T = TableDescriptor<TimeInfo>;
    static const T table("TimeInfo", {
        T::column("rid", &TimeInfo::getRid, &TimeInfo::setRid),
        T::column("updateTime", &TimeInfo::getUpdateTime, &TimeInfo::setUpdateTime),
    });
    return table;
}

// The link from goodId in PropStoreInfo to propId is not declared in either column list, so each
// table is written on its own.
template <>
const TableDescriptor<PropInfo>& tableOf<PropInfo>() {
    using T = TableDescriptor<PropInfo>;
    static const T table("PropInfo", {
        T::column("propId", &PropInfo::getPropId, &PropInfo::setPropId),
        T::column("name", &PropInfo::getName, &PropInfo::setName),
        T::column("propDesc", &PropInfo::getPropDesc, &PropInfo::setPropDesc),
        T::column("price", &PropInfo::getPrice, &PropInfo::setPrice),
    });
    return table;
}

// The getter is spelt getScId and the setter setScid, yet both work on the same field; the
// database sees only the string "scid".
template <>
const TableDescriptor<ScoreConfigInfo>& tableOf<ScoreConfigInfo>() {
    using T = TableDescriptor<ScoreConfigInfo>;
    static const T table("ScoreConfigInfo", {
        T::column("scid", &ScoreConfigInfo::getScId, &ScoreConfigInfo::setScid),
        T::column("cfg", &ScoreConfigInfo::getCfg, &ScoreConfigInfo::setCfg),
        T::column("doublehit", &ScoreConfigInfo::getDoublehit, &ScoreConfigInfo::setDoublehit),
        T::column("queen", &ScoreConfigInfo::getQueen, &ScoreConfigInfo::setQueen),
        T::column("doubleTime", &ScoreConfigInfo::getDoubleTime, &ScoreConfigInfo::setDoubleTime),
    });
    return table;
}

template <>
const TableDescriptor<AudioInfo>& tableOf<AudioInfo>() {
    using T = TableDescriptor<AudioInfo>;
    static const T table("AudioInfo", {
        T::column("aid", &AudioInfo::getAid, &AudioInfo::setAid),
        T::column("sound", &AudioInfo::getSound, &AudioInfo::setSound),
        T::column("music", &AudioInfo::getMusic, &AudioInfo::setMusic),
    });
    return table;
}

// One row holds one mkey with its mvalue, so a further entry is another row and needs no new
// column.
template <>
const TableDescriptor<CommonInfo>& tableOf<CommonInfo>() {
    using T = TableDescriptor<CommonInfo>;
    static const T table("CommonInfo", {
        T::column("mkey", &CommonInfo::getMkey, &CommonInfo::setMkey),
        T::column("mvalue", &CommonInfo::getMvalue, &CommonInfo::setMvalue),
    });
    return table;
}

// Each row is a single friend, so level and nickName describe that friend and not the player.
template <>
const TableDescriptor<FriendList>& tableOf<FriendList>() {
    using T = TableDescriptor<FriendList>;
    static const T table("FriendList", {
        T::column("uid", &FriendList::getUid, &FriendList::setUid),
        T::column("figureUrl", &FriendList::getFigureUrl, &FriendList::setFigureUrl),
        T::column("level", &FriendList::getLevel, &FriendList::setLevel),
        T::column("nickName", &FriendList::getNickName, &FriendList::setNickName),
    });
    return table;
}

}  // namespace db

namespace schema {
namespace {

// The order of the classes in the parameter pack is the order of the drops, the creates and the
// names.
template <class... R>
struct Tables {
    // A fold over the comma operator runs left to right, so every drop is done before the first
    // create: for UserInfo and TimeInfo it would be drop, drop, create, create. The rows of the
    // old tables are lost. execute throws on failure, which skips the remaining statements and
    // leaves undoing the earlier ones to the caller's transaction.
    static void create(db::Transaction& transaction) {
        (transaction.connection().execute(db::tableOf<R>().sql().drop()), ...);
        (transaction.connection().execute(db::tableOf<R>().sql().create()), ...);
    }
    static std::vector<std::string> names() { return {db::tableOf<R>().sql().table()...}; }
};

using All = Tables<UserInfo, LevelStoreInfo, LevelInfo, ProductInfo, BadgeInfo, BadgeStoreInfo, PropStoreInfo, TimeInfo, PropInfo, ScoreConfigInfo, AudioInfo, CommonInfo, FriendList>;

}  // namespace

// Does not commit; until the caller does so, the new tables are not permanent.
void create(db::Transaction& transaction) {
    All::create(transaction);
}

// The list is built on the first call and then shared, so callers may keep the reference.
const std::vector<std::string>& tableNames() {
    static const std::vector<std::string> names = All::names();
    return names;
}

}  // namespace schema
