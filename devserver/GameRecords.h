#pragma once
#include <cstdint>
#include <string>

namespace devserver {

// Rows of the devserver's own tables. They follow the wire records, plus what only the server knows.

struct RoleRow {
    int64_t id = 0;
    std::string deviceId;
    int32_t status = 100;
    std::string nickname;
    int32_t gender = 0;
    std::string area;
    int32_t life = 5;
    int32_t coin = 0;
    double money = 0;
    int32_t payTimes = 0;
    int64_t targetTime = 0;
    int64_t updateTime = 0;
    std::string bindId;  // social-platform account, empty until bound
};

struct LevelRow {
    int32_t lid = 0;
    int32_t score = 0;
    int32_t stars = 0;
    int64_t updateTime = 0;
};

struct BadgeRow {
    std::string bid;
    int32_t count = 0;
    int64_t updateTime = 0;
};

struct PropRow {
    int32_t goodId = 0;
    int32_t countNum = 0;
    int32_t status = 0;
    int64_t updateTime = 0;
};

struct MessageRow {
    int64_t msgId = 0;
    int64_t rid = 0;   // sender
    int64_t toid = 0;  // receiver
    std::string content;
    int64_t createTime = 0;
    int32_t type = 0;  // 1: asks for a life, 2: gives one
};

struct OrderRow {
    std::string orderId;
    int64_t rid = 0;
    int32_t goodType = 0;  // 1: a prop, 2: a shop product
    int32_t goodId = 0;
    int32_t count = 0;
    std::string state;  // "open" or "paid"
    int64_t createTime = 0;
};

struct SocialAccountRow {
    std::string accountId;
    std::string nickname;
    std::string tokenHash;
};

}  // namespace devserver
