#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/LoginMessages.h"
#include "protocol/OrderMessages.h"
#include "protocol/RankMessages.h"
#include "protocol/SocialMessages.h"

// Fills each request with what this device sends: the platform's facts, the local store's data and the current
// player's id. Where a request declares the player id as a 32-bit int, the id's low 32 bits are sent.
class RequestValues {
public:
    // Account type codes.
    static constexpr int32_t kDeviceAccount = 100;
    static constexpr int32_t kSocialAccount = 106;
    static constexpr int32_t kPushRegistration = 107;
    // The good types of an order.
    static constexpr int32_t kPropGood = 1;
    static constexpr int32_t kProductGood = 2;

    // The device, the first stored profile (or an empty role) and every stored result, badge and prop.
    static void fillLogin(LoginRequest& request);
    static void fillBinding(BindingRequest& request, const std::string& bindId, int32_t type, const std::string& token,
                            const std::string& nickname);
    // A product purchase (count 1, the stored coins) or a prop purchase (count as given, the stored props).
    static void fillCreateOrder(CreateOrderRequest& request, int32_t goodType, int32_t goodId, int32_t count);
    static void fillCommitOrder(CommitOrderRequest& request, int32_t goodId, const std::string& orderId);
    static void fillUserPropStore(GetUserPropStoreRequest& request);
    static void fillLoadRole(LoadRoleRequest& request);
    static void fillFriendsList(SocialFriendsListRequest& request);
    // Friend ids travel as 32-bit values.
    static void fillSendHeart(SocialSendHeartRequest& request, const std::vector<int64_t>& friendIds);
    static void fillNeedHelp(SocialNeedHelpRequest& request, const std::vector<int64_t>& friendIds);
    static void fillReadMsg(SocialReadMsgRequest& request, const std::vector<int64_t>& messageIds);
    static void fillLoadMsg(SocialLoadMsgRequest& request);
    // The player's stored result on the level (all zeros when none is stored).
    static void fillRank(RankRequest& request, int32_t level);

    // "iap" on the "appstore" channel, else "alipay".
    static std::string payType();
};
