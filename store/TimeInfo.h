#pragma once
#include <cstdint>

#include "engine/base/Object.h"

// One timestamp per role: rid is the id of UserInfo, updateTime the role's target time.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class TimeInfo : public engine::Object {
public:
    static TimeInfo* create();

    int64_t getRid() const { return m_rid; }
    void setRid(int64_t rid) { m_rid = rid; }
    int64_t getUpdateTime() const { return m_updateTime; }
    void setUpdateTime(int64_t updateTime) { m_updateTime = updateTime; }

private:
    int64_t m_rid = 0;
    int64_t m_updateTime = 0;
};
