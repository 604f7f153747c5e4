/*
 * Gives each server record its field table: a name, a kind and the member's address are handed to
 * the base class through RegisterProperty. Each record's constructor calls its own SetPropertys,
 * so a record has its table as soon as it exists. The kind is written by hand and must agree with
 * the member's declared type: KindInt with int32_t, KindInt64 with int64_t, KindUInt64 with
 * uint64_t.
 */
#include "protocol/WireRecords.h"

// SetPropertys is virtual, yet the call in Role's constructor reaches this override, because the
// object already counts as a Role while that constructor's body runs. The other records rely on
// the same rule.
void Role::SetPropertys() {
    RegisterProperty("id", KindInt64, &id);
    RegisterProperty("status", KindInt, &status);
    RegisterProperty("nickname", KindString, &nickname);
    RegisterProperty("gender", KindInt, &gender);
    RegisterProperty("area", KindString, &area);
    RegisterProperty("figureUrl", KindString, &figureUrl);
    RegisterProperty("life", KindInt, &life);
    RegisterProperty("coin", KindInt, &coin);
    RegisterProperty("money", KindDouble, &money);
    RegisterProperty("payTimes", KindInt, &payTimes);
    // Both times are 64-bit members, so they need KindInt64 and not the KindInt of life and coin.
    RegisterProperty("targetTime", KindInt64, &targetTime);
    RegisterProperty("updateTime", KindInt64, &updateTime);
}

void Friend::SetPropertys() {
    // The name is "uid" here but "id" in Role, so a line cannot be moved between records
    // unchecked.
    RegisterProperty("uid", KindInt64, &uid);
    RegisterProperty("figureUrl", KindString, &figureUrl);
    RegisterProperty("level", KindInt, &level);
    RegisterProperty("nickname", KindString, &nickname);
}

void Level::SetPropertys() {
    RegisterProperty("lid", KindInt, &lid);
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("time", KindInt, &time);
    RegisterProperty("moved", KindInt, &moved);
    RegisterProperty("fullScore", KindInt, &fullScore);
    RegisterProperty("score", KindInt, &score);
    // The string is separate from the member's name, so renaming the member must leave the string
    // alone.
    RegisterProperty("difct", KindInt, &difct);
    RegisterProperty("initKills", KindString, &initKills);
    RegisterProperty("initBadges", KindString, &initBadges);
    RegisterProperty("cid", KindInt, &cid);
}

void LevelStore::SetPropertys() {
    // rid and updateTime are unsigned in this record, while BadgeStore and PropStore declare the
    // same names as signed; the kind follows each class's own declaration.
    RegisterProperty("rid", KindUInt64, &rid);
    RegisterProperty("lid", KindInt, &lid);
    RegisterProperty("score", KindInt, &score);
    RegisterProperty("stars", KindInt, &stars);
    RegisterProperty("updateTime", KindUInt64, &updateTime);
}

void Badge::SetPropertys() {
    RegisterProperty("bid", KindString, &bid);
    RegisterProperty("level", KindInt, &level);
    RegisterProperty("resource", KindString, &resource);
}

void BadgeStore::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("bid", KindString, &bid);
    RegisterProperty("count", KindInt, &count);
    RegisterProperty("updateTime", KindInt64, &updateTime);
}

void Prop::SetPropertys() {
    RegisterProperty("propId", KindInt, &propId);
    RegisterProperty("name", KindString, &name);
    RegisterProperty("propDesc", KindString, &propDesc);
    RegisterProperty("price", KindDouble, &price);
}

void PropStore::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("goodId", KindInt, &goodId);
    RegisterProperty("countNum", KindInt, &countNum);
    RegisterProperty("status", KindInt, &status);
    RegisterProperty("updateTime", KindInt64, &updateTime);
}

void ScoreConfig::SetPropertys() {
    RegisterProperty("scid", KindInt, &scid);
    RegisterProperty("cfg", KindString, &cfg);
    RegisterProperty("doublehit", KindString, &doublehit);
    // A single-precision member: KindDouble, as used for the prices, would describe eight bytes
    // where queen has four.
    RegisterProperty("queen", KindFloat, &queen);
    RegisterProperty("doubleTime", KindInt, &doubleTime);
}

void Common::SetPropertys() {
    RegisterProperty("mkey", KindString, &mkey);
    RegisterProperty("mvalue", KindString, &mvalue);
}

void Product::SetPropertys() {
    RegisterProperty("pid", KindInt, &pid);
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("price", KindDouble, &price);
    RegisterProperty("num", KindInt, &num);
}

void SocialMsg::SetPropertys() {
    RegisterProperty("msgId", KindInt64, &msgId);
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("toid", KindInt64, &toid);
    RegisterProperty("content", KindString, &content);
    RegisterProperty("createTime", KindInt64, &createTime);
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("name", KindString, &name);
    RegisterProperty("figureUrl", KindString, &figureUrl);
}

void RankInfo::SetPropertys() {
    // rank is a field of its own and is not worked out here from score.
    RegisterProperty("rank", KindInt, &rank);
    RegisterProperty("figureUrl", KindString, &figureUrl);
    RegisterProperty("nickname", KindString, &nickname);
    RegisterProperty("score", KindInt, &score);
}
