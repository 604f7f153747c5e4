#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>

// The device language and the conversion of store prices, which are given in yuan, into the price tier of the
// language's currency: "zh-Hans" keeps yuan, "zh-Hant" uses Hong Kong dollars, every other language US dollars.
class InternationalUtil {
public:
    static constexpr std::size_t kTierCount = 87;
    static const std::array<double, kTierCount> CN_PRICE;
    static const std::array<double, kTierCount> EN_PRICE;
    static const std::array<double, kTierCount> HK_PRICE;

    // util sits below the platform bridge, so the host installs the bridge's language query here at launch
    // (GamePlatform::getSystemLanguage). Until then, and after installing an empty function, the language is
    // kDefaultLanguage, the build's value.
    using LanguageSource = std::function<std::string()>;
    static constexpr const char* kDefaultLanguage = "zh-Hans";
    static void setLanguageSource(LanguageSource source);

    static std::string getSystemLanguage();
    // The first tier whose yuan price equals price exactly, or -1.
    static int getCNIndex(double price);
    // price converted for the device language; a price that is not exactly a yuan tier comes back unchanged.
    static double convertPrice(double price);
    static double convertPrice(double price, const std::string& language);
};
