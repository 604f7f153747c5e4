#pragma once
#include <cstdint>

#include "engine/base/Object.h"

// A prop (consumable good) the player holds; goodId is the propId of PropInfo.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class PropStoreInfo : public engine::Object {
public:
    static PropStoreInfo* create();

    int32_t getGoodId() const { return m_goodId; }
    void setGoodId(int32_t goodId) { m_goodId = goodId; }
    int32_t getCountNum() const { return m_countNum; }
    void setCountNum(int32_t countNum) { m_countNum = countNum; }
    int32_t getStatus() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    int64_t getUpdateTime() const { return m_updateTime; }
    void setUpdateTime(int64_t updateTime) { m_updateTime = updateTime; }

private:
    int32_t m_goodId = 0;
    int32_t m_countNum = 0;
    int32_t m_status = 0;
    int64_t m_updateTime = 0;
};
