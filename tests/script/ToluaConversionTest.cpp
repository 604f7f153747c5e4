/*
 * Pins how a Lua number becomes a C++ integer when the value has a fraction, lies out of range or
 * is not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/script/ToluaSupport.h"

TEST(ToluaConversion, IntegersTruncateTowardZeroAndWrapToTheirWidth) {
    struct Case {
        double number;
        int32_t int32;
        int64_t int64;
    } cases[] = {
        {3.9, 3, 3},
        {-3.9, -3, -3},
        {2147483648.0 + 1, -2147483647, 2147483649LL},  // 2^31 + 1 wraps to the negative side
        {4294967296.0 + 7, 7, 4294967303LL},
        {-2147483649.0, 2147483647, -2147483649LL},
        {1e30, static_cast<int32_t>(static_cast<uint32_t>(std::fmod(1e30, 4294967296.0))), INT64_MAX},
        {-1e30, -static_cast<int32_t>(static_cast<uint32_t>(std::fmod(1e30, 4294967296.0))), INT64_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
    };
    // The 32-bit result wraps modulo 2^32, as -2147483649 + 4294967296 = 2147483647, while the
    // 64-bit one stops at its limits. A double near 1e30 is a multiple of 2^47, so its 32-bit
    // remainder is 0.
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int32_t>(script_int(c.number)), c.int32) << c.number;
        EXPECT_EQ(static_cast<int64_t>(script_int64(c.number)), c.int64) << c.number;
    }
}
