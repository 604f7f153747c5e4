#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// One friend of the player (one row is one friend, despite the name).
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class FriendList : public engine::Object {
public:
    static FriendList* create();

    int64_t getUid() const { return m_uid; }
    void setUid(int64_t uid) { m_uid = uid; }
    const std::string& getFigureUrl() const { return m_figureUrl; }
    void setFigureUrl(const std::string& figureUrl) { m_figureUrl = figureUrl; }
    int32_t getLevel() const { return m_level; }
    void setLevel(int32_t level) { m_level = level; }
    const std::string& getNickName() const { return m_nickName; }
    void setNickName(const std::string& nickName) { m_nickName = nickName; }

private:
    int64_t m_uid = 0;
    std::string m_figureUrl;
    int32_t m_level = 0;
    std::string m_nickName;
};
