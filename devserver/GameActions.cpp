#include "devserver/GameActions.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>

#include "devserver/JsonText.h"
#include "devserver/Tokens.h"
#include "engine/base/Log.h"

namespace devserver {

namespace {

constexpr int32_t kDeviceAccount = 100;
constexpr int32_t kSocialAccount = 106;
constexpr int32_t kPushRegistration = 107;
constexpr int32_t kMaxLives = 5;
constexpr int32_t kAskLife = 1;
constexpr int32_t kGiveLife = 2;
constexpr int32_t kMaxOrderCount = 999;

int64_t systemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Json::Value emptyArray() {
    return Json::Value(Json::arrayValue);
}

// Counts are 32-bit on the wire; a sum past the range stops at its end.
int32_t saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Reads the play state of a role the client sends (the local role snapshot).
RoleSnapshot readSnapshot(FieldReader& role, FieldReader* owner) {
    RoleSnapshot sent;
    sent.id = role.int64("id");
    sent.life = role.int32("life");
    sent.coin = role.int32("coin");
    sent.payTimes = role.int32("payTimes");
    sent.updateTime = role.int64("updateTime");
    owner->absorb(role);
    return sent;
}

// Reads one prop holding the client sends.
bool readProp(const Json::Value& v, PropRow* row, FieldReader* owner) {
    FieldReader in(v, "propStores[]");
    row->goodId = in.int32("goodId");
    row->countNum = in.int32("countNum");
    row->status = in.int32("status");
    row->updateTime = in.int64("updateTime");
    owner->absorb(in);
    return in.ok();
}

// Reads one level result the client sends and checks that its values can be stored by a client again.
bool readLevel(const Json::Value& v, LevelRow* row, FieldReader* owner) {
    FieldReader in(v, "levelStores[]");
    row->lid = in.int32("lid");
    row->score = in.int32("score");
    row->stars = in.int32("stars");
    row->updateTime = in.int64("updateTime");
    owner->absorb(in);
    if (!in.ok()) return false;
    if (row->stars < 0 || row->stars > 3 || row->score < 0) {
        owner->fail("a level result needs stars from 0 to 3 and a score of at least 0");
        return false;
    }
    return true;
}

}  // namespace

ActionResult badRequest(const std::string& message) {
    ActionResult r;
    r.status = 400;
    r.body["error"] = message;
    return r;
}

GameActions::GameActions(const Content& content, GameStore& store)
    : clock(systemMillis), content_(content), store_(store) {}

namespace {

const std::map<std::string, int>& actionIndex() {
    static const std::map<std::string, int> index = {{"login", 0},         {"binding", 1},        {"createOrder", 2},
                                                     {"commitOrder", 3},   {"userPropStore", 4},  {"loadRole", 5},
                                                     {"loadFriends", 6},   {"sendHeart", 7},      {"needHelp", 8},
                                                     {"loadSocialMsg", 9}, {"readSocialMsg", 10}, {"rank", 11}};
    return index;
}

}  // namespace

bool GameActions::known(const std::string& name) {
    return actionIndex().count(name) != 0;
}

ActionResult GameActions::handle(const std::string& name, const Json::Value& request, const std::string& baseUrl) {
    static const Handler handlers[] = {
        &GameActions::login,         &GameActions::binding,       &GameActions::createOrder,
        &GameActions::commitOrder,   &GameActions::userPropStore, &GameActions::loadRole,
        &GameActions::loadFriends,   &GameActions::sendHeart,     &GameActions::needHelp,
        &GameActions::loadSocialMsg, &GameActions::readSocialMsg, &GameActions::rank};
    auto it = actionIndex().find(name);
    if (it == actionIndex().end()) {
        ActionResult r;
        r.status = 404;
        r.body["error"] = "unknown action " + name;
        return r;
    }
    FieldReader in(request);
    if (!in.ok()) return badRequest(in.error());
    Call call{baseUrl, clock()};
    ActionResult r = (this->*handlers[it->second])(in, call);
    if (r.status != 200 && !r.body.isMember("error")) r.body["error"] = "the store could not complete the request";
    if (r.status == 200) {
        Json::Value wrapped;
        wrapped[name + "Response"] = r.body.isNull() ? Json::Value(Json::objectValue) : r.body;
        r.body = wrapped;
    }
    return r;
}

namespace {

// Runs work in a transaction; a store failure that was not a refusal becomes HTTP 500.
template <typename Work>
ActionResult inTransaction(GameStore& store, Work work) {
    ActionResult result;
    bool refused = false;
    bool ok = store.transaction([&] {
        result = work();
        refused = result.status != 200;
        return !refused;
    });
    if (ok || refused) return result;
    ActionResult failure;
    failure.status = 500;
    failure.body["error"] = "the store could not complete the request";
    return failure;
}

}  // namespace

std::string GameActions::figureUrl(int64_t roleId, const Call& call) const {
    const std::vector<std::string>& figures = content_.figures();
    if (figures.empty()) return "";
    return call.baseUrl + "pics/" + figures[static_cast<size_t>(roleId) % figures.size()];
}

Json::Value GameActions::roleJson(const RoleRow& r, const Call& call) const {
    Json::Value v;
    v["id"] = Json::Int64(r.id);
    v["status"] = r.status;
    v["nickname"] = r.nickname;
    v["gender"] = r.gender;
    v["area"] = r.area;
    v["figureUrl"] = figureUrl(r.id, call);
    v["life"] = r.life;
    v["coin"] = r.coin;
    v["money"] = r.money;
    v["payTimes"] = r.payTimes;
    v["targetTime"] = Json::Int64(r.targetTime);
    v["updateTime"] = Json::Int64(r.updateTime);
    return v;
}

int32_t GameActions::highestLevel(int64_t id) {
    int32_t highest = 0;
    for (const LevelRow& l : store_.levels(id)) highest = std::max(highest, l.lid);
    return highest;
}

// Every player's friends: the seeded ones, and every other player on this server (a local machine's players
// are one circle of friends).
Json::Value GameActions::friendsJson(int64_t id, const Call& call) {
    Json::Value list = emptyArray();
    for (const SeedFriend& f : content_.friends()) {
        Json::Value v;
        v["uid"] = Json::Int64(f.uid);
        v["figureUrl"] = call.baseUrl + "pics/" + f.figure;
        v["level"] = f.level;
        v["nickname"] = f.nickname;
        list.append(v);
    }
    for (const RoleRow& r : store_.roles()) {
        if (r.id == id) continue;
        Json::Value v;
        v["uid"] = Json::Int64(r.id);
        v["figureUrl"] = figureUrl(r.id, call);
        v["level"] = highestLevel(r.id);
        v["nickname"] = r.nickname;
        list.append(v);
    }
    return list;
}

Json::Value GameActions::friendRolesJson(int64_t id, const Call& call) {
    Json::Value list = emptyArray();
    for (const SeedFriend& f : content_.friends()) {
        RoleRow seed;
        seed.id = f.uid;
        seed.status = kSocialAccount;
        seed.nickname = f.nickname;
        Json::Value v = roleJson(seed, call);
        v["figureUrl"] = call.baseUrl + "pics/" + f.figure;
        list.append(v);
    }
    for (const RoleRow& r : store_.roles()) {
        if (r.id != id) list.append(roleJson(r, call));
    }
    return list;
}

Json::Value GameActions::messagesJson(const std::vector<MessageRow>& messages, const Call& call) {
    Json::Value list = emptyArray();
    for (const MessageRow& m : messages) {
        Json::Value v;
        v["msgId"] = Json::Int64(m.msgId);
        v["rid"] = Json::Int64(m.rid);
        v["toid"] = Json::Int64(m.toid);
        v["content"] = m.content;
        v["createTime"] = Json::Int64(m.createTime);
        v["type"] = m.type;
        if (const SeedFriend* f = content_.findFriend(m.rid)) {
            v["name"] = f->nickname;
            v["figureUrl"] = call.baseUrl + "pics/" + f->figure;
        } else {
            std::optional<RoleRow> sender = store_.role(m.rid);
            v["name"] = sender ? sender->nickname : "";
            v["figureUrl"] = figureUrl(m.rid, call);
        }
        list.append(v);
    }
    return list;
}

Json::Value GameActions::propsJson(int64_t id, int32_t goodId) {
    Json::Value list = emptyArray();
    for (const PropRow& p : store_.props(id)) {
        if (goodId != -1 && p.goodId != goodId) continue;
        Json::Value v;
        v["rid"] = Json::Int64(id);
        v["goodId"] = p.goodId;
        v["countNum"] = p.countNum;
        v["status"] = p.status;
        v["updateTime"] = Json::Int64(p.updateTime);
        list.append(v);
    }
    return list;
}

// The client's results were played on the device: the best score and stars of each level are kept. Its badge and
// prop counts and its lives change on the device too, so the newer of the two sides wins for those.
bool GameActions::mergeClientData(int64_t id, const RoleSnapshot& role, const std::vector<Json::Value>& levels,
                                  const std::vector<Json::Value>& badges, const std::vector<Json::Value>& props,
                                  int64_t now) {
    for (const Json::Value& v : levels) {
        LevelRow sent;
        FieldReader checked(Json::Value(Json::objectValue));
        readLevel(v, &sent, &checked);  // the caller has refused a request with a bad one
        std::optional<LevelRow> kept = store_.level(id, sent.lid);
        if (kept && kept->score >= sent.score && kept->stars >= sent.stars) continue;
        LevelRow best = sent;
        if (kept) {
            best.score = std::max(kept->score, sent.score);
            best.stars = std::max(kept->stars, sent.stars);
        }
        best.updateTime = std::max<int64_t>(sent.updateTime, kept ? kept->updateTime : 0);
        if (!store_.putLevel(id, best)) return false;
    }
    if (role.id != id) return true;  // a snapshot of another account: only the results above are taken
    for (const Json::Value& v : badges) {
        FieldReader in(v, "badgeStores[]");
        BadgeRow sent{in.string("bid"), in.int32("count"), in.int64("updateTime")};
        if (!in.ok() || sent.count < 0) continue;
        std::optional<BadgeRow> kept = store_.badge(id, sent.bid);
        if (!kept || sent.updateTime > kept->updateTime) store_.putBadge(id, sent);
    }
    for (const Json::Value& v : props) {
        FieldReader in(v, "propStores[]");
        PropRow sent{in.int32("goodId"), in.int32("countNum"), in.int32("status"), in.int64("updateTime")};
        if (!in.ok() || sent.countNum < 0) continue;
        std::optional<PropRow> kept = store_.prop(id, sent.goodId);
        if (!kept || sent.updateTime > kept->updateTime) store_.putProp(id, sent);
    }
    std::optional<RoleRow> kept = store_.role(id);
    return kept && takeSnapshot(&*kept, role, now);
}

// The device is trusted with play state: its lives and coins become the account's. Payments it has not heard of
// yet (the snapshot counts fewer payments than the account) are added on top, so a credit survives an answer the
// client never got. Stores the role.
bool GameActions::takeSnapshot(RoleRow* role, const RoleSnapshot& sent, int64_t now) {
    if (sent.id != role->id) return true;
    int64_t unseen = sent.payTimes < role->payTimes ? store_.coinsPaidAfter(role->id, sent.payTimes) : 0;
    role->life = std::clamp(sent.life, 0, kMaxLives);
    role->coin = std::max(saturated(int64_t{sent.coin} + unseen), 0);
    role->updateTime = std::max(role->updateTime, std::min(sent.updateTime, now));
    return store_.updateRole(*role);
}

ActionResult GameActions::login(FieldReader& in, const Call& call) {
    in.int32("type");
    std::string version = in.string("version");
    std::string nickName = in.string("nickName");
    std::string deviceId = in.string("deviceId");
    FieldReader role = in.object("role");
    std::vector<Json::Value> levels = in.objectList("levelStores");
    std::vector<Json::Value> badges = in.objectList("badgeStores");
    std::vector<Json::Value> props = in.objectList("propStores");
    RoleSnapshot sentRole = readSnapshot(role, &in);
    for (const Json::Value& v : levels) {
        LevelRow ignored;
        readLevel(v, &ignored, &in);
    }
    if (!in.ok()) return badRequest(in.error());
    if (deviceId.empty()) return badRequest("\"deviceId\" must not be empty");

    if (Content::versionBelow(version, content_.minVersion())) {
        Json::Value r;
        r["success"] = false;
        r["code"] = 102;
        r["downloadUrl"] = content_.downloadFile().empty() ? "" : call.baseUrl + "download/" + content_.downloadFile();
        return ActionResult{200, r};
    }
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<int64_t> id = store_.roleIdForDevice(deviceId);
        if (!id) {
            RoleRow fresh;
            fresh.deviceId = deviceId;
            fresh.status = kDeviceAccount;
            fresh.nickname = nickName;
            fresh.targetTime = call.now;
            fresh.updateTime = call.now;
            id = store_.createRole(fresh);
            if (*id == 0) return ActionResult{500, {}};
            if (nickName.empty()) {
                fresh.id = *id;
                fresh.nickname = "player" + std::to_string(*id);
                store_.updateRole(fresh);
            }
            for (const SeedMessage& m : content_.welcomeMessages()) {
                store_.addMessage(MessageRow{0, m.from, *id, m.content, call.now, m.type});
            }
        }
        if (!mergeClientData(*id, sentRole, levels, badges, props, call.now)) return ActionResult{500, {}};
        std::optional<RoleRow> stored = store_.role(*id);
        if (!stored) return ActionResult{500, {}};

        Json::Value r;
        r["success"] = true;
        r["code"] = 0;
        r["downloadUrl"] = "";
        for (const char* key : Content::kCatalogues) r[key] = content_.catalogue(key);
        r["role"] = roleJson(*stored, call);
        r["levelStores"] = emptyArray();
        for (const LevelRow& l : store_.levels(*id)) {
            Json::Value v;
            v["rid"] = Json::UInt64(*id);
            v["lid"] = l.lid;
            v["score"] = l.score;
            v["stars"] = l.stars;
            v["updateTime"] = Json::UInt64(l.updateTime);
            r["levelStores"].append(v);
        }
        r["badgeStores"] = emptyArray();
        for (const BadgeRow& b : store_.badges(*id)) {
            Json::Value v;
            v["rid"] = Json::Int64(*id);
            v["bid"] = b.bid;
            v["count"] = b.count;
            v["updateTime"] = Json::Int64(b.updateTime);
            r["badgeStores"].append(v);
        }
        r["propStores"] = propsJson(*id, -1);
        r["friendsList"] = friendsJson(*id, call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::binding(FieldReader& in, const Call& call) {
    std::string bindId = in.string("bindId");
    int32_t type = in.int32("type");
    int64_t userId = in.int64("userId");
    std::string token = in.string("token");
    std::string nickname = in.string("nickname");
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> role = store_.role(userId);
        if (!role) return badRequest("unknown player " + std::to_string(userId));
        Json::Value r;
        r["msg"] = "";
        if (type == kSocialAccount) {
            // The platform's token must be the one our simulated platform handed out for that account.
            std::optional<SocialAccountRow> account = store_.socialAccount(bindId);
            if (!account || !Tokens::sameHash(account->tokenHash, Tokens::hash(token))) {
                r["resCode"] = "DENIED";
                r["msg"] = "the social-platform account or token is not valid";
                return ActionResult{200, r};
            }
            role->status = kSocialAccount;
            role->nickname = nickname.empty() ? account->nickname : nickname;
            role->bindId = bindId;
            role->updateTime = call.now;
            store_.updateRole(*role);
        } else if (type == kPushRegistration) {
            store_.putPushBinding(userId, bindId, Tokens::hash(token), nickname);
        } else {
            r["resCode"] = "DENIED";
            r["msg"] = "unknown binding type " + std::to_string(type);
            return ActionResult{200, r};
        }
        r["resCode"] = "OK";
        r["role"] = roleJson(*role, call);
        r["friendsList"] = friendsJson(userId, call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::createOrder(FieldReader& in, const Call& call) {
    int32_t goodId = in.int32("goodId");
    int32_t count = in.int32("count");
    std::string payType = in.string("payType");
    int32_t userId = in.int32("userId");
    std::string channel = in.string("channel");
    std::vector<PropRow> holdings;
    for (const Json::Value& v : in.objectList("propStores")) {
        PropRow row;
        if (readProp(v, &row, &in)) holdings.push_back(row);
    }
    int32_t goodType = in.int32("goodType");
    int32_t coin = in.int32("coin");
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        if (!store_.role(userId)) return badRequest("unknown player " + std::to_string(userId));
        Json::Value r;
        r["success"] = false;
        if (goodType == 1 ? !content_.prop(goodId) : goodType == 2 ? !content_.product(goodId) : true) {
            r["msg"] = "unknown good " + std::to_string(goodId) + " of type " + std::to_string(goodType);
            return ActionResult{200, r};
        }
        if (count < 1 || count > kMaxOrderCount || (goodType == 2 && count != 1)) {
            r["msg"] = "count " + std::to_string(count) + " is not allowed";
            return ActionResult{200, r};
        }
        // The device's holdings, and for a product its coins (a prop order sends 0), are the account's from here;
        // the payment is credited on top of them.
        for (PropRow holding : holdings) {
            holding.countNum = std::max(holding.countNum, 0);
            holding.updateTime = std::min(holding.updateTime, call.now);
            if (!store_.putProp(userId, holding)) return ActionResult{500, {}};
        }
        if (goodType == 2) {
            std::optional<RoleRow> role = store_.role(userId);
            role->coin = std::max(coin, 0);
            if (!store_.updateRole(*role)) return ActionResult{500, {}};
        }
        OrderRow order{
            "TV" + std::to_string(call.now) + Tokens::random(4), userId, goodType, goodId, count, "open", call.now};
        if (!store_.addOrder(order)) return ActionResult{500, {}};
        Json::Value info;
        info["orderId"] = order.orderId;
        info["goodId"] = goodId;
        if (channel == "appstore") {
            info["aipId"] = "com.vantu.zorbi.good" + std::to_string(goodId);
        } else {
            info["goodType"] = goodType;
            info["count"] = count;
            info["payType"] = payType;
            info["payUrl"] = call.baseUrl + "pay?orderId=" + order.orderId;
        }
        r["success"] = true;
        r["msg"] = compactJson(info);
        return ActionResult{200, r};
    });
}

bool GameActions::credit(const OrderRow& order, int64_t now) {
    std::optional<RoleRow> role = store_.role(order.rid);
    if (!role) return false;
    int64_t coins = 0;
    if (order.goodType == 1) {
        PropRow holding = store_.prop(order.rid, order.goodId).value_or(PropRow{order.goodId, 0, 1, 0});
        holding.countNum = saturated(int64_t{holding.countNum} + order.count);
        holding.status = 1;
        holding.updateTime = now;
        if (!store_.putProp(order.rid, holding)) return false;
    } else {
        const Json::Value* product = content_.product(order.goodId);
        if (!product) return false;
        coins = int64_t{(*product)["num"].asInt()} * order.count;
        role->coin = saturated(int64_t{role->coin} + coins);
        role->money += (*product)["price"].asDouble() * order.count;
    }
    role->payTimes = saturated(int64_t{role->payTimes} + 1);
    role->updateTime = now;
    return store_.updateRole(*role) && store_.setOrderPaid(order.orderId, coins, role->payTimes);
}

bool GameActions::payOrder(const std::string& orderId, int64_t now) {
    std::optional<OrderRow> order = store_.order(orderId);
    if (!order || order->state != "open") return false;
    return credit(*order, now);
}

ActionResult GameActions::commitOrder(FieldReader& in, const Call& call) {
    std::string orderId = in.string("orderId");
    int32_t userId = in.int32("userId");
    FieldReader role = in.object("role");
    RoleSnapshot sent = readSnapshot(role, &in);
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> role = store_.role(userId);
        if (!role) return badRequest("unknown player " + std::to_string(userId));
        std::optional<OrderRow> order = store_.order(orderId);
        Json::Value r;
        if (!order || order->rid != userId) {
            r["success"] = false;
            r["msg"] = "unknown order " + orderId;
            return ActionResult{200, r};
        }
        if (!takeSnapshot(&*role, sent, call.now)) return ActionResult{500, {}};
        // The store's receipt counts as the payment; an order already paid is not credited twice.
        if (order->state == "open" && !credit(*order, call.now)) return ActionResult{500, {}};
        r["success"] = true;
        r["msg"] = "";
        r["role"] = roleJson(*store_.role(userId), call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::userPropStore(FieldReader& in, const Call& call) {
    int32_t goodId = in.int32("goodId");
    int32_t rid = in.int32("rid");
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        if (!store_.role(rid)) return badRequest("unknown player " + std::to_string(rid));
        Json::Value r;
        r["msg"] = "";
        r["resCode"] = "OK";
        r["propStores"] = propsJson(rid, goodId);
        const Json::Value* prop = content_.prop(goodId);
        r["prop"] = prop ? *prop : Json::Value(Json::objectValue);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::loadRole(FieldReader& in, const Call& call) {
    FieldReader role = in.object("role");
    RoleSnapshot sent = readSnapshot(role, &in);
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> stored = store_.role(sent.id);
        if (!stored) return badRequest("unknown player " + std::to_string(sent.id));
        if (!takeSnapshot(&*stored, sent, call.now)) return ActionResult{500, {}};
        Json::Value r;
        r["success"] = true;
        r["role"] = roleJson(*stored, call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::loadFriends(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    in.int32("bindingType");
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        if (!store_.role(rid)) return badRequest("unknown player " + std::to_string(rid));
        Json::Value r;
        r["friendsList"] = friendRolesJson(rid, call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::sendMessages(FieldReader& in, const Call& call, const char* action, int32_t type,
                                       const char* text) {
    int64_t rid = in.int64("rid");
    std::vector<int64_t> toids = in.intList("toids");
    if (!in.ok()) return badRequest(in.error());
    std::set<int64_t> receivers(toids.begin(), toids.end());
    return inTransaction(store_, [&]() -> ActionResult {
        if (!store_.role(rid)) return badRequest("unknown player " + std::to_string(rid));
        // The client sends these without waiting for an answer and its friend list may be stale, so one unknown
        // receiver must not cost the others their message.
        for (int64_t toid : receivers) {
            if (content_.findFriend(toid)) continue;  // seeded friends have no mailbox
            if (toid == rid || !store_.role(toid)) {
                engine::log("devserver: %s from %lld skips %lld, who is not a friend", action,
                            static_cast<long long>(rid), static_cast<long long>(toid));
                continue;
            }
            if (store_.addMessage(MessageRow{0, rid, toid, text, call.now, type}) == 0) return ActionResult{500, {}};
        }
        return ActionResult{200, Json::Value(Json::objectValue)};
    });
}

ActionResult GameActions::sendHeart(FieldReader& in, const Call& call) {
    return sendMessages(in, call, "sendHeart", kGiveLife, "sent you a life");
}

ActionResult GameActions::needHelp(FieldReader& in, const Call& call) {
    return sendMessages(in, call, "needHelp", kAskLife, "asks you for a life");
}

ActionResult GameActions::loadSocialMsg(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    int64_t targetTime = in.int64("targetTime");
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        if (!store_.role(rid)) return badRequest("unknown player " + std::to_string(rid));
        std::vector<MessageRow> messages = store_.messagesTo(rid);
        std::erase_if(messages, [&](const MessageRow& m) { return m.createTime < targetTime; });
        Json::Value r;
        r["socialMsg"] = messagesJson(messages, call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::readSocialMsg(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    std::vector<int64_t> ids = in.intList("msgIds");
    if (!in.ok()) return badRequest(in.error());
    std::set<int64_t> msgIds(ids.begin(), ids.end());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> role = store_.role(rid);
        if (!role) return badRequest("unknown player " + std::to_string(rid));
        int32_t gifts = 0;
        for (int64_t msgId : msgIds) {
            std::optional<MessageRow> m = store_.message(msgId);
            if (!m || m->toid != rid) continue;  // already read, or someone else's
            if (m->type == kGiveLife) ++gifts;
            if (m->type == kAskLife && !content_.findFriend(m->rid) && store_.role(m->rid)) {
                store_.addMessage(MessageRow{0, rid, m->rid, "sent you a life", call.now, kGiveLife});
            }
            store_.deleteMessage(msgId);
        }
        // The answer counts every gift; the role keeps what a client can store, since a client refuses more.
        int32_t life = role->life + gifts;
        if (gifts > 0) {
            role->life = std::min(life, kMaxLives);
            role->updateTime = call.now;
            store_.updateRole(*role);
        }
        Json::Value r;
        r["life"] = life;
        r["socialMsg"] = messagesJson(store_.messagesTo(rid), call);
        return ActionResult{200, r};
    });
}

ActionResult GameActions::rank(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    in.int32("bindType");
    int32_t level = in.int32("level");
    FieldReader sent = in.object("levelStore");
    in.absorb(sent);
    LevelRow result;
    readLevel(sent.value(), &result, &in);
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> role = store_.role(rid);
        if (!role) return badRequest("unknown player " + std::to_string(rid));
        if (result.lid == level && result.score > 0) {
            std::optional<LevelRow> kept = store_.level(rid, level);
            if (!kept || kept->score < result.score || kept->stars < result.stars) {
                LevelRow best = result;
                if (kept) {
                    best.score = std::max(best.score, kept->score);
                    best.stars = std::max(best.stars, kept->stars);
                }
                store_.putLevel(rid, best);
            }
        }
        struct Line {
            std::string figureUrl, nickname;
            int32_t score;
        };
        std::vector<Line> lines;
        for (const SeedFriend& f : content_.friends()) {
            auto score = f.scores.find(level);
            if (score != f.scores.end())
                lines.push_back({call.baseUrl + "pics/" + f.figure, f.nickname, score->second});
        }
        std::vector<int64_t> rids;
        std::vector<LevelRow> results = store_.levelResults(level, &rids);
        for (size_t i = 0; i < results.size(); ++i) {
            std::optional<RoleRow> player = store_.role(rids[i]);
            if (player) lines.push_back({figureUrl(player->id, call), player->nickname, results[i].score});
        }
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.score > b.score; });
        Json::Value r;
        r["success"] = true;
        r["rankInfos"] = emptyArray();
        for (size_t i = 0; i < lines.size(); ++i) {
            Json::Value v;
            v["rank"] = static_cast<int>(i + 1);
            v["figureUrl"] = lines[i].figureUrl;
            v["nickname"] = lines[i].nickname;
            v["score"] = lines[i].score;
            r["rankInfos"].append(v);
        }
        return ActionResult{200, r};
    });
}

}  // namespace devserver
