#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// The player's role: one row per role that has logged in on this device.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class UserInfo : public engine::Object {
public:
    static UserInfo* create();

    int64_t getId() const { return m_id; }
    void setId(int64_t id) { m_id = id; }
    int32_t getStatus() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    const std::string& getNickname() const { return m_nickname; }
    void setNickname(const std::string& nickname) { m_nickname = nickname; }
    int32_t getGender() const { return m_gender; }
    void setGender(int32_t gender) { m_gender = gender; }
    const std::string& getArea() const { return m_area; }
    void setArea(const std::string& area) { m_area = area; }
    int32_t getLife() const { return m_life; }
    void setLife(int32_t life) { m_life = life; }
    int32_t getCoin() const { return m_coin; }
    void setCoin(int32_t coin) { m_coin = coin; }
    double getMoney() const { return m_money; }
    void setMoney(double money) { m_money = money; }
    int32_t getPayTimes() const { return m_payTimes; }
    void setPayTimes(int32_t payTimes) { m_payTimes = payTimes; }
    int64_t getUpdateTime() const { return m_updateTime; }
    void setUpdateTime(int64_t updateTime) { m_updateTime = updateTime; }

private:
    int64_t m_id = 0;
    int32_t m_status = 0;
    std::string m_nickname;
    int32_t m_gender = 0;
    std::string m_area;
    int32_t m_life = 0;
    int32_t m_coin = 0;
    double m_money = 0;
    int32_t m_payTimes = 0;
    int64_t m_updateTime = 0;
};
