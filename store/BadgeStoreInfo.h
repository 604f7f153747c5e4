#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// A badge the player holds.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class BadgeStoreInfo : public engine::Object {
public:
    static BadgeStoreInfo* create();

    const std::string& getBid() const { return m_bid; }
    void setBid(const std::string& bid) { m_bid = bid; }
    int32_t getCount() const { return m_count; }
    void setCount(int32_t count) { m_count = count; }
    int64_t getUpdateTime() const { return m_updateTime; }
    void setUpdateTime(int64_t updateTime) { m_updateTime = updateTime; }

private:
    std::string m_bid;
    int32_t m_count = 0;
    int64_t m_updateTime = 0;
};
