/*
 * Pins down how a price in the mainland column is turned into the Hong Kong or dollar price of the
 * same tier. The tests cover the conversion with an explicit language, the exact lookup of a tier
 * index, and the language source that the one-argument conversion relies on.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/InternationalUtil.h"

namespace {

struct PriceCase {
    double price;
    const char* language;
    double converted;
};

TEST(InternationalUtil, ConvertPriceByLanguage) {
    const PriceCase cases[] = {
        {6, "zh-Hans", 6},
        {6, "zh-Hant", 8},
        {6, "en", 0.99},
        {6, "ja", 0.99},
        {6, "", 6},
        {7, "zh-Hans", 7},
        {7, "zh-Hant", 7},
        {7, "en", 7},
        {68, "en", 9.99},
        {73, "en", 10.99},
        {328, "en", 49.99},
        {348, "en", 54.99},
        {348, "zh-Hant", 418},
        {5898, "en", 999.99},
        {6498, "zh-Hant", 7888},
        {6498, "en", 0},
        {6.0001, "en", 6.0001},
        {6498, "zh-Hans", 6498},
    };
    // Exact comparison of doubles works here because results are table entries or the unchanged
    // input. A price that is no tier, such as 7 or 6.0001, comes back as it went in, while 6498
    // under "en" gives 0.
    for (const PriceCase& c : cases)
        EXPECT_EQ(InternationalUtil::convertPrice(c.price, c.language), c.converted)
            << c.price << " under \"" << c.language << '"';
}

TEST(InternationalUtil, TierIndexIsExact) {
    EXPECT_EQ(InternationalUtil::getCNIndex(6), 0);
    EXPECT_EQ(InternationalUtil::getCNIndex(128), 19);
    EXPECT_EQ(InternationalUtil::getCNIndex(6498), 86);
    EXPECT_EQ(InternationalUtil::getCNIndex(7), -1);
    // No rounding to the nearest tier: a price just under 6 is not found and gives -1.
    EXPECT_EQ(InternationalUtil::getCNIndex(5.999999), -1);
    // Each column climbs tier by tier, except the dollar price of the last tier, which is unknown.
    for (std::size_t i = 1; i < InternationalUtil::kTierCount; ++i) {
        EXPECT_LT(InternationalUtil::CN_PRICE[i - 1], InternationalUtil::CN_PRICE[i]) << i;
        EXPECT_LT(InternationalUtil::HK_PRICE[i - 1], InternationalUtil::HK_PRICE[i]) << i;
        // The last step is left out for dollars, as its entry would break the climb from 999.99.
        if (i < InternationalUtil::kTierCount - 1) {
            EXPECT_LT(InternationalUtil::EN_PRICE[i - 1], InternationalUtil::EN_PRICE[i]) << i;
        }
    }
}

TEST(InternationalUtil, LanguageComesFromTheInstalledSource) {
    EXPECT_EQ(InternationalUtil::getSystemLanguage(), "zh-Hans");
    EXPECT_EQ(InternationalUtil::convertPrice(6), 6);
    // The source is shared by the whole process, so it is taken out again below; the price of 6
    // then falls back from 8 to 6.
    InternationalUtil::setLanguageSource([] { return std::string("zh-Hant"); });
    EXPECT_EQ(InternationalUtil::getSystemLanguage(), "zh-Hant");
    EXPECT_EQ(InternationalUtil::convertPrice(6), 8);
    InternationalUtil::setLanguageSource(nullptr);
    EXPECT_EQ(InternationalUtil::convertPrice(6), 6);
}

}  // namespace
