#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// One scoring configuration, delivered by the server and interpreted by the scripts.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class ScoreConfigInfo : public engine::Object {
public:
    static ScoreConfigInfo* create();

    int32_t getScId() const { return m_scid; }
    void setScid(int32_t scid) { m_scid = scid; }
    const std::string& getCfg() const { return m_cfg; }
    void setCfg(const std::string& cfg) { m_cfg = cfg; }
    const std::string& getDoublehit() const { return m_doublehit; }
    void setDoublehit(const std::string& doublehit) { m_doublehit = doublehit; }
    float getQueen() const { return m_queen; }
    void setQueen(float queen) { m_queen = queen; }
    int32_t getDoubleTime() const { return m_doubleTime; }
    void setDoubleTime(int32_t doubleTime) { m_doubleTime = doubleTime; }

private:
    int32_t m_scid = 0;
    std::string m_cfg;
    std::string m_doublehit;
    float m_queen = 0;
    int32_t m_doubleTime = 0;
};
