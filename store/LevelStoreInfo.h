#pragma once
#include <cstdint>

#include "engine/base/Object.h"

// The player's result on one level.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class LevelStoreInfo : public engine::Object {
public:
    static LevelStoreInfo* create();

    int32_t getLid() const { return m_lid; }
    void setLid(int32_t lid) { m_lid = lid; }
    int32_t getScore() const { return m_score; }
    void setScore(int32_t score) { m_score = score; }
    int32_t getStars() const { return m_stars; }
    void setStars(int32_t stars) { m_stars = stars; }
    int64_t getUpdateTime() const { return m_updateTime; }
    void setUpdateTime(int64_t updateTime) { m_updateTime = updateTime; }

private:
    int32_t m_lid = 0;
    int32_t m_score = 0;
    int32_t m_stars = 0;
    int64_t m_updateTime = 0;
};
