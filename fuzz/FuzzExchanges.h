#pragma once
#include <cstddef>

// The twelve exchanges; an input's first byte picks one, so each seed starts with its exchange's index.
inline constexpr const char* kExchanges[] = {"login",         "createOrder", "binding",  "userPropStore",
                                             "loadFriends",   "sendHeart",   "needHelp", "loadSocialMsg",
                                             "readSocialMsg", "rank",        "loadRole", "commitOrder"};
inline constexpr size_t kExchangeCount = sizeof kExchanges / sizeof kExchanges[0];
