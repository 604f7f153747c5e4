#pragma once
#include <cstdint>
#include <string>

#include "protocol/CJsonObjectBase.h"

// The records nested in the server's messages. Plain values: copying one copies its fields, and the copy maps its
// own members.

// The player's profile; a value that the screens copy.
class Role : public CJsonObjectBase {
public:
    Role() { SetPropertys(); }
    void SetPropertys() override;

    int64_t id = 0;
    int32_t status = 0;
    std::string nickname;
    int32_t gender = 0;
    std::string area;
    std::string figureUrl;
    int32_t life = 0;
    int32_t coin = 0;
    double money = 0;
    int32_t payTimes = 0;
    int64_t targetTime = 0;
    int64_t updateTime = 0;
};

// One friend of the player; a figureUrl of "null" means none.
class Friend : public CJsonObjectBase {
public:
    Friend() { SetPropertys(); }
    void SetPropertys() override;

    int64_t uid = 0;
    std::string figureUrl;
    int32_t level = 0;
    std::string nickname;
};

// One level of the level catalogue.
class Level : public CJsonObjectBase {
public:
    Level() { SetPropertys(); }
    void SetPropertys() override;

    int32_t lid = 0;
    int32_t type = 0;
    int32_t time = 0;
    int32_t moved = 0;
    int32_t fullScore = 0;
    int32_t score = 0;
    int32_t difct = 0;
    std::string initKills;
    std::string initBadges;
    int32_t cid = 0;
};

// The player's result on one level.
class LevelStore : public CJsonObjectBase {
public:
    LevelStore() { SetPropertys(); }
    void SetPropertys() override;

    uint64_t rid = 0;
    int32_t lid = 0;
    int32_t score = 0;
    int32_t stars = 0;
    uint64_t updateTime = 0;
};

// One badge of the badge catalogue.
class Badge : public CJsonObjectBase {
public:
    Badge() { SetPropertys(); }
    void SetPropertys() override;

    std::string bid;
    int32_t level = 0;
    std::string resource;
};

// The player's count of one badge.
class BadgeStore : public CJsonObjectBase {
public:
    BadgeStore() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    std::string bid;
    int32_t count = 0;
    int64_t updateTime = 0;
};

// One prop of the prop catalogue.
class Prop : public CJsonObjectBase {
public:
    Prop() { SetPropertys(); }
    void SetPropertys() override;

    int32_t propId = 0;
    std::string name;
    std::string propDesc;
    double price = 0;
};

// The player's holding of one prop.
class PropStore : public CJsonObjectBase {
public:
    PropStore() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    int32_t goodId = 0;
    int32_t countNum = 0;
    int32_t status = 0;
    int64_t updateTime = 0;
};

// One scoring configuration.
class ScoreConfig : public CJsonObjectBase {
public:
    ScoreConfig() { SetPropertys(); }
    void SetPropertys() override;

    int32_t scid = 0;
    std::string cfg;
    std::string doublehit;
    float queen = 0;
    int32_t doubleTime = 0;
};

// One key/value setting.
class Common : public CJsonObjectBase {
public:
    Common() { SetPropertys(); }
    void SetPropertys() override;

    std::string mkey;
    std::string mvalue;
};

// One product of the shop.
class Product : public CJsonObjectBase {
public:
    Product() { SetPropertys(); }
    void SetPropertys() override;

    int32_t pid = 0;
    int32_t type = 0;
    double price = 0;
    int32_t num = 0;
};

// One social message; type 1: a friend asks for a life, 2: a friend sent one.
class SocialMsg : public CJsonObjectBase {
public:
    SocialMsg() { SetPropertys(); }
    void SetPropertys() override;

    int64_t msgId = 0;
    int64_t rid = 0;
    int64_t toid = 0;
    std::string content;
    int64_t createTime = 0;
    int32_t type = 0;
    std::string name;
    std::string figureUrl;
};

// One line of a ranking.
class RankInfo : public CJsonObjectBase {
public:
    RankInfo() { SetPropertys(); }
    void SetPropertys() override;

    int32_t rank = 0;
    std::string figureUrl;
    std::string nickname;
    int32_t score = 0;
};
