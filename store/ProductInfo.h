#pragma once
#include <cstdint>

#include "engine/base/Object.h"

// One product of the shop, grouped by type.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class ProductInfo : public engine::Object {
public:
    static ProductInfo* create();

    int32_t getPid() const { return m_pid; }
    void setPid(int32_t pid) { m_pid = pid; }
    int32_t getType() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    double getPrice() const { return m_price; }
    void setPrice(double price) { m_price = price; }
    int32_t getNum() const { return m_num; }
    void setNum(int32_t num) { m_num = num; }

private:
    int32_t m_pid = 0;
    int32_t m_type = 0;
    double m_price = 0;
    int32_t m_num = 0;
};
