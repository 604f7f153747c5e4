/*
 * Checks the table from response names to numeric codes, including that filling it twice is
 * harmless and that lookups are case-sensitive.
 */
#include <gtest/gtest.h>

#include "util/TypeUtil.h"

namespace {

TEST(TypeUtil, ResponseNamesMapToTheirCodes) {
    TypeUtil::init();
    TypeUtil::init();  // a second launch step must not change anything
    const std::pair<const char*, int> cases[] = {
        {"loginResponse", 100},
        {"createOrderResponse", 200},
        {"bindingResponse", 300},
        {"userPropStoreResponse", 400},
        {"loadFriendsResponse", 500},
        {"sendHeartResponse", 600},
        {"needHelpResponse", 700},
        {"loadSocialMsgResponse", 800},
        {"readSocialMsgResponse", 900},
        {"rankResponse", 1000},
        {"loadRoleResponse", 1100},
        {"commitOrderResponse", 1200},
        {"login", 0},
        {"", 0},
        {"LoginResponse", 0},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(TypeUtil::getType(name), code) << name;
    // Counted after the three unknown names were looked up, so a lookup that inserted them, as
    // operator[] on a map does, would show here as 15.
    EXPECT_EQ(TypeUtil::typeMap.size(), 12u);  // an unknown name is looked up, never inserted
}

}  // namespace
