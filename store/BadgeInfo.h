#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// The catalogue entry of one badge.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class BadgeInfo : public engine::Object {
public:
    static BadgeInfo* create();

    const std::string& getBid() const { return m_bid; }
    void setBid(const std::string& bid) { m_bid = bid; }
    int32_t getLevel() const { return m_level; }
    void setLevel(int32_t level) { m_level = level; }
    const std::string& getResource() const { return m_resource; }
    void setResource(const std::string& resource) { m_resource = resource; }

private:
    std::string m_bid;
    int32_t m_level = 0;
    std::string m_resource;
};
