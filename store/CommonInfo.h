#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Object.h"

// A configuration string delivered by the server, under its key.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class CommonInfo : public engine::Object {
public:
    static CommonInfo* create();

    const std::string& getMkey() const { return m_mkey; }
    void setMkey(const std::string& mkey) { m_mkey = mkey; }
    const std::string& getMvalue() const { return m_mvalue; }
    void setMvalue(const std::string& mvalue) { m_mvalue = mvalue; }

private:
    std::string m_mkey;
    std::string m_mvalue;
};
