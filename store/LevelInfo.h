#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// The configuration of one level, delivered by the server and interpreted by the scripts.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class LevelInfo : public engine::Object {
public:
    static LevelInfo* create();

    int32_t getLid() const { return m_lid; }
    void setLid(int32_t lid) { m_lid = lid; }
    int32_t getType() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    int32_t getTime() const { return m_time; }
    void setTime(int32_t time) { m_time = time; }
    int32_t getMoved() const { return m_moved; }
    void setMoved(int32_t moved) { m_moved = moved; }
    int32_t getFullScore() const { return m_fullScore; }
    void setFullScore(int32_t fullScore) { m_fullScore = fullScore; }
    int32_t getScore() const { return m_score; }
    void setScore(int32_t score) { m_score = score; }
    int32_t getDifct() const { return m_difct; }
    void setDifct(int32_t difct) { m_difct = difct; }
    const std::string& getInitKills() const { return m_initKills; }
    void setInitKills(const std::string& initKills) { m_initKills = initKills; }
    const std::string& getInitBadges() const { return m_initBadges; }
    void setInitBadges(const std::string& initBadges) { m_initBadges = initBadges; }
    int32_t getCid() const { return m_cid; }
    void setCid(int32_t cid) { m_cid = cid; }

private:
    int32_t m_lid = 0;
    int32_t m_type = 0;
    int32_t m_time = 0;
    int32_t m_moved = 0;
    int32_t m_fullScore = 0;
    int32_t m_score = 0;
    int32_t m_difct = 0;
    std::string m_initKills;
    std::string m_initBadges;
    int32_t m_cid = 0;
};
