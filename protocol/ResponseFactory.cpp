/*
 * Turns a numeric type code into a new response object, so callers need not know the concrete
 * classes. A new response class needs its own case in the switch.
 */
#include "protocol/ResponseFactory.h"

#include "protocol/LoginMessages.h"
#include "protocol/OrderMessages.h"
#include "protocol/RankMessages.h"
#include "protocol/SocialMessages.h"

namespace {
template <class T>
ResponseObject make() {
    T* response = T::create();
    // Each pointer is converted to its own base class. With two bases the addresses can differ, so
    // neither may be reinterpreted as the other.
    return {response, response};
}
}  // namespace

ResponseObject ResponseFactory::create(int code) {
    switch (code) {
        case 100:
            return make<LoginResponse>();
        case 200:
            return make<CreateOrderResponse>();
        case 300:
            return make<BindingResponse>();
        case 400:
            return make<UserPropStoreResponse>();
        case 500:
            return make<LoadFriendsResponse>();
        case 600:
            return make<SendHeartResponse>();
        case 700:
            return make<NeedHelpResponse>();
        case 800:
            return make<LoadSocialMsgResponse>();
        case 900:
            return make<ReadSocialMsgResponse>();
        case 1000:
            return make<RankResponse>();
        case 1100:
            return make<LoadRoleResponse>();
        case 1200:
            return make<CommitOrderResponse>();
        default:
            // Both pointers stay null, so the result tests false.
            return {};
    }
}
