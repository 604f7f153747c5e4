#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// The catalogue entry of one prop.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class PropInfo : public engine::Object {
public:
    static PropInfo* create();

    int32_t getPropId() const { return m_propId; }
    void setPropId(int32_t propId) { m_propId = propId; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getPropDesc() const { return m_propDesc; }
    void setPropDesc(const std::string& propDesc) { m_propDesc = propDesc; }
    double getPrice() const { return m_price; }
    void setPrice(double price) { m_price = price; }

private:
    int32_t m_propId = 0;
    std::string m_name;
    std::string m_propDesc;
    double m_price = 0;
};
