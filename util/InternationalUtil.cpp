/*
 * Converts a yuan price by finding its position in CN_PRICE and reading the same position in
 * another currency's table. The three tables must therefore stay aligned: a tier added, removed or
 * moved in one needs the same change in the others. kTierCount fixes their length, but an
 * initializer with too few values still compiles and leaves zeros at the end. The language comes
 * from a replaceable function kept in one shared slot, which only the one-argument convertPrice
 * consults.
 */
#include "util/InternationalUtil.h"

#include <utility>

// Entry i of each table is the same store price tier in yuan, US dollars and Hong Kong dollars; one row per ten
// tiers.
// clang-format off
const std::array<double, InternationalUtil::kTierCount> InternationalUtil::CN_PRICE = {
    6, 12, 18, 25, 30, 40, 45, 50, 60, 68,
    73, 78, 88, 93, 98, 108, 113, 118, 123, 128,
    138, 148, 153, 158, 163, 168, 178, 188, 193, 198,
    208, 218, 223, 228, 233, 238, 243, 248, 253, 258,
    263, 268, 273, 278, 283, 288, 298, 308, 318, 328,
    348, 388, 418, 448, 488, 518, 548, 588, 618, 648,
    698, 798, 818, 848, 898, 998, 1048, 1098, 1148, 1198,
    1248, 1298, 1398, 1448, 1498, 1598, 1648, 1998, 2298, 2598,
    2998, 3298, 3998, 4498, 4998, 5898, 6498,
};
// The last tier has no dollar price; its place holds 0.
const std::array<double, InternationalUtil::kTierCount> InternationalUtil::EN_PRICE = {
    0.99, 1.99, 2.99, 3.99, 4.99, 5.99, 6.99, 7.99, 8.99, 9.99,
    10.99, 11.99, 12.99, 13.99, 14.99, 15.99, 16.99, 17.99, 18.99, 19.99,
    20.99, 21.99, 22.99, 23.99, 24.99, 25.99, 26.99, 27.99, 28.99, 29.99,
    30.99, 31.99, 32.99, 33.99, 34.99, 35.99, 36.99, 37.99, 38.99, 39.99,
    40.99, 41.99, 42.99, 43.99, 44.99, 45.99, 46.99, 47.99, 48.99, 49.99,
    54.99, 59.99, 64.99, 69.99, 74.99, 79.99, 84.99, 94.99, 99.99, 109.99,
    119.99, 124.99, 129.99, 139.99, 149.99, 159.99, 169.99, 174.99, 179.99, 189.99,
    199.99, 209.99, 219.99, 229.99, 239.99, 249.99, 299.99, 349.99, 399.99, 449.99,
    499.99, 599.99, 699.99, 799.99, 899.99, 999.99, 0,
};
const std::array<double, InternationalUtil::kTierCount> InternationalUtil::HK_PRICE = {
    8, 15, 23, 28, 38, 48, 53, 58, 68, 78,
    83, 88, 98, 108, 118, 123, 128, 138, 148, 158,
    163, 168, 178, 188, 198, 203, 208, 218, 228, 238,
    243, 248, 258, 268, 278, 283, 288, 298, 308, 318,
    323, 328, 338, 348, 358, 363, 368, 378, 388, 398,
    418, 448, 488, 548, 588, 618, 648, 688, 748, 788,
    848, 888, 988, 1048, 1088, 1188, 1248, 1288, 1388, 1448,
    1488, 1588, 1648, 1688, 1788, 1848, 1888, 2288, 2688, 3088,
    3488, 3888, 4488, 4988, 5988, 6988, 7888,
};
// clang-format on

namespace {

std::string defaultLanguage() {
    return InternationalUtil::kDefaultLanguage;
}

// The slot is a local static, built on first use, so it already holds the default even when it is
// reached during the start-up of other static objects.
InternationalUtil::LanguageSource& languageSource() {
    static InternationalUtil::LanguageSource source = defaultLanguage;
    return source;
}

}  // namespace

void InternationalUtil::setLanguageSource(LanguageSource source) {
    // Calling an empty std::function throws, so an empty source is swapped for the default and the
    // slot can always be called.
    languageSource() = source ? std::move(source) : LanguageSource(defaultLanguage);
}

std::string InternationalUtil::getSystemLanguage() {
    // The first parentheses fetch the slot, the second call the source; nothing is cached, so each
    // call asks again.
    return languageSource()();
}

int InternationalUtil::getCNIndex(double price) {
    // Exact comparison works because the yuan tiers are whole numbers, which a double holds
    // exactly: 30 gives index 4, 30.5 gives -1.
    for (std::size_t i = 0; i < CN_PRICE.size(); ++i)
        if (CN_PRICE[i] == price) return static_cast<int>(i);
    return -1;
}

double InternationalUtil::convertPrice(double price) {
    return convertPrice(price, getSystemLanguage());
}

double InternationalUtil::convertPrice(double price, const std::string& language) {
    // An empty language counts as yuan, not as one of the other languages that get dollars.
    if (language.empty() || language == "zh-Hans") return price;
    const int i = getCNIndex(price);
    if (i < 0) return price;  // not exactly a yuan tier: nothing to convert
    // For 30 yuan the index is 4, giving 38 for "zh-Hant" and 4.99 for "en".
    return language == "zh-Hant" ? HK_PRICE[i] : EN_PRICE[i];
}
