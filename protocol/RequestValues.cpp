/*
 * Copies platform facts, records of the local store and the current player's id into the fields of
 * request messages. The caller owns the request and does the sending; the functions here only set
 * fields. Stored levels, badges and props are copied into newly allocated wire records and
 * appended to the request's lists, so those lists should be empty when filling starts, or a second
 * fill would send the records twice.
 */
#include "protocol/RequestValues.h"

#include "engine/base/Array.h"
#include "host/platform/GamePlatform.h"
#include "protocol/LocalRole.h"
#include "store/DatabaseDao.h"

namespace {

// Drops the upper half of a 64-bit id: 4294967301, which is 2^32 + 5, comes out as 5, while ids
// from 0 to 2147483647 pass unchanged.
int32_t lowPlayerId() {
    return static_cast<int32_t>(DatabaseDao::getUserId());
}

// The device fields of the order requests, which name the device by its identifier.
void fillOrderDevice(OrderRequest& request) {
    // One value fills clientId, token and deviceId. fillLogin takes the same three from
    // getDeviceIdenti instead, so the two blocks cannot simply be merged.
    request.clientId = GamePlatform::getDeviceId();
    request.token = GamePlatform::getDeviceId();
    request.version = GamePlatform::getVersionCode();
    request.channel = GamePlatform::getAppChannel();
    request.platform = GamePlatform::getAppPlatform();
    request.packageName = GamePlatform::getPackageName();
    request.deviceId = GamePlatform::getDeviceId();
}

// Every stored record of an array, in the store's order.
template <class Record, class Visit>
void forEachStored(engine::Array* records, Visit visit) {
    // The cast checks nothing, so Record has to name the class the array really holds. The array
    // pointer must not be null; an empty array visits nothing.
    for (engine::Object* object : *records) visit(*static_cast<Record*>(object));
}

// Shared by the login and the prop purchase, so a change to the copied fields alters both
// messages.
void addStoredProps(JsonObjectVector<PropStore>& out) {
    forEachStored<PropStoreInfo>(DatabaseDao::getPropStoreInfos(), [&](const PropStoreInfo& info) {
        auto* prop = new PropStore;
        prop->goodId = info.getGoodId();
        prop->countNum = info.getCountNum();
        prop->status = info.getStatus();
        prop->updateTime = info.getUpdateTime();
        out.push_back(prop);
    });
}

// The range constructor converts element by element, keeping order and length. Ids that differ
// only in their upper half become duplicates: {7, 4294967303} gives {7, 7}.
std::vector<int32_t> low32(const std::vector<int64_t>& ids) {
    return std::vector<int32_t>(ids.begin(), ids.end());
}

}  // namespace

std::string RequestValues::payType() {
    // The comparison is exact and case-sensitive, so a channel spelled "AppStore" would get
    // "alipay".
    return GamePlatform::getAppChannel() == "appstore" ? "iap" : "alipay";
}

void RequestValues::fillLogin(LoginRequest& request) {
    request.type = kDeviceAccount;
    request.clientId = GamePlatform::getDeviceIdenti();
    request.token = GamePlatform::getDeviceIdenti();
    request.version = GamePlatform::getVersionCode();
    request.channel = GamePlatform::getAppChannel();
    request.platform = GamePlatform::getAppPlatform();
    request.packageName = GamePlatform::getPackageName();
    request.nickName = "";
    request.deviceId = GamePlatform::getDeviceIdenti();
    engine::Array* profiles = DatabaseDao::getUserInfos();
    // The profile at index 0 is sent whichever player it belongs to; fillCreateOrder, by contrast,
    // looks its profile up by the current id.
    request.role = LocalRole::of(static_cast<UserInfo*>(profiles->objectAtIndex(0)));
    forEachStored<LevelStoreInfo>(DatabaseDao::getLevelStoreInfos(), [&](const LevelStoreInfo& info) {
        // The record's rid is not set here and keeps its initial value, whereas fillRank fills it
        // in.
        auto* level = new LevelStore;
        level->lid = info.getLid();
        level->score = info.getScore();
        level->stars = info.getStars();
        level->updateTime = static_cast<uint64_t>(info.getUpdateTime());
        request.levelStores.push_back(level);
    });
    forEachStored<BadgeStoreInfo>(DatabaseDao::getBadgeStoreInfos(), [&](const BadgeStoreInfo& info) {
        auto* badge = new BadgeStore;
        badge->bid = info.getBid();
        badge->count = info.getCount();
        badge->updateTime = info.getUpdateTime();
        request.badgeStores.push_back(badge);
    });
    addStoredProps(request.propStores);
}

void RequestValues::fillBinding(BindingRequest& request, const std::string& bindId, int32_t type,
                                const std::string& token, const std::string& nickname) {
    request.bindId = bindId;
    request.type = type;
    request.userId = DatabaseDao::getUserId();
    request.token = token;
    request.nickname = nickname;
    request.figureUrl = "";
}

// Only kProductGood (2) takes the product path; every other goodType is handled as a prop
// purchase. Arguments (2, 30, 5) send count 1 and the stored coins, ignoring the 5, while (1, 30,
// 5) send count 5, coin 0 and the stored props.
void RequestValues::fillCreateOrder(CreateOrderRequest& request, int32_t goodType, int32_t goodId, int32_t count) {
    request.type = kDeviceAccount;
    request.goodId = goodId;
    request.payType = payType();
    request.userId = lowPlayerId();
    request.otherId = -1;
    fillOrderDevice(request);
    request.goodType = goodType;
    if (goodType == kProductGood) {
        request.count = 1;
        const UserInfo* profile = DatabaseDao::getUserInfo(DatabaseDao::getUserId());
        // A player without a stored profile is reported with 0 coins, and the order is still
        // filled.
        request.coin = profile ? profile->getCoin() : 0;
    } else {
        request.count = count;
        request.coin = 0;
        addStoredProps(request.propStores);
    }
}

void RequestValues::fillCommitOrder(CommitOrderRequest& request, int32_t goodId, const std::string& orderId) {
    request.type = kDeviceAccount;
    request.goodId = goodId;
    // The count goes out as 0 whatever was bought; the order is told apart by orderId.
    request.count = 0;
    request.orderId = orderId;
    request.payType = payType();
    request.userId = lowPlayerId();
    fillOrderDevice(request);
    request.role = LocalRole::snapshot();
}

void RequestValues::fillUserPropStore(GetUserPropStoreRequest& request) {
    request.goodId = -1;  // every good
    request.rid = lowPlayerId();
}

void RequestValues::fillLoadRole(LoadRoleRequest& request) {
    request.role = LocalRole::snapshot();
}

void RequestValues::fillFriendsList(SocialFriendsListRequest& request) {
    request.rid = DatabaseDao::getUserId();
    request.bindingType = kSocialAccount;
}

void RequestValues::fillSendHeart(SocialSendHeartRequest& request, const std::vector<int64_t>& friendIds) {
    request.rid = DatabaseDao::getUserId();
    // The assignment replaces the list, so an empty friendIds leaves no earlier ids behind. Unlike
    // these ids, rid keeps its full 64 bits.
    request.toids = low32(friendIds);
}

void RequestValues::fillNeedHelp(SocialNeedHelpRequest& request, const std::vector<int64_t>& friendIds) {
    request.rid = DatabaseDao::getUserId();
    request.toids = low32(friendIds);
}

void RequestValues::fillReadMsg(SocialReadMsgRequest& request, const std::vector<int64_t>& messageIds) {
    request.rid = DatabaseDao::getUserId();
    request.msgIds = low32(messageIds);
}

void RequestValues::fillLoadMsg(SocialLoadMsgRequest& request) {
    request.rid = DatabaseDao::getUserId();
    const TimeInfo* time = DatabaseDao::getTimeInfo(DatabaseDao::getUserId());
    // StoredRole::write saves a role's targetTime in such a row, and this sends it back; 0 goes
    // out when the player has no row.
    request.targetTime = time ? time->getUpdateTime() : 0;
}

void RequestValues::fillRank(RankRequest& request, int32_t level) {
    request.rid = DatabaseDao::getUserId();
    request.bindType = kSocialAccount;
    request.level = level;
    // Reset first, so a request used before does not carry another level's result when nothing is
    // stored for this one.
    request.levelStore = LevelStore();
    if (const LevelStoreInfo* stored = DatabaseDao::getLevelStoreInfo(level)) {
        request.levelStore.rid = static_cast<uint64_t>(DatabaseDao::getUserId());
        request.levelStore.lid = level;
        request.levelStore.score = stored->getScore();
        request.levelStore.stars = stored->getStars();
        request.levelStore.updateTime = static_cast<uint64_t>(stored->getUpdateTime());
    }
}
