/*
 * Turns the play state a client sends into the account's stored state and answers with the result.
 * Login finds or creates the role by device id, merges the client's levels, badges, props and role
 * snapshot, then reads everything back from the store for the answer. Binding attaches a social
 * account or push registration to an existing role, and loading a role only takes its snapshot.
 * Fields are checked before the transaction starts, so a malformed request changes nothing. Both
 * login and loading settle lives and coins through takeSnapshot.
 */
#include <algorithm>

#include "devserver/ActionSupport.h"
#include "devserver/GameActions.h"
#include "devserver/Tokens.h"

// Login, account binding and the role: the client's play state taken over, the role written back.
namespace devserver {

// The picture follows from the role id, so a role keeps it while the figure list is unchanged:
// with 5 figures, role 12 gets index 2. An empty list is answered first because the remainder by
// zero is undefined.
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

// Gives 0 for a role without any level results.
int32_t GameActions::highestLevel(int64_t id) {
    int32_t highest = 0;
    for (const LevelRow& l : store_.levels(id)) highest = std::max(highest, l.lid);
    return highest;
}

// The client's results were played on the device: the best score and stars of each level are kept. Its badge and
// prop counts and its lives change on the device too, so the newer of the two sides wins for those.
bool GameActions::mergeClientData(int64_t id, const RoleSnapshot& role, const std::vector<Json::Value>& levels,
                                  const std::vector<Json::Value>& badges, const std::vector<Json::Value>& props,
                                  int64_t now) {
    for (const Json::Value& v : levels) {
        LevelRow sent;
        // This reader only satisfies readLevel's signature; the errors it gathers are dropped.
        FieldReader checked{Json::Value(Json::objectValue)};
        readLevel(v, &sent, &checked);  // the caller has refused a request with a bad one
        std::optional<LevelRow> kept = store_.level(id, sent.lid);
        // Skips the write only when neither score nor stars improve. Score and stars are judged
        // separately, so a kept 500 with 3 stars and a sent 700 with 2 stars become 700 with 3
        // stars.
        if (kept && kept->score >= sent.score && kept->stars >= sent.stars) continue;
        LevelRow best = sent;
        if (kept) {
            best.score = std::max(kept->score, sent.score);
            best.stars = std::max(kept->stars, sent.stars);
        }
        // The later of the two times is stored, so an old result that still improves a level does
        // not move its time backwards.
        best.updateTime = std::max<int64_t>(sent.updateTime, kept ? kept->updateTime : 0);
        if (!store_.putLevel(id, best)) return false;
    }
    if (role.id != id) return true;  // a snapshot of another account: only the results above are taken
    for (const Json::Value& v : badges) {
        FieldReader in(v, "badgeStores[]");
        BadgeRow sent{in.string("bid"), in.int32("count"), in.int64("updateTime")};
        // A bad badge or prop entry is passed over and the rest still count, whereas a bad level
        // entry makes login refuse the whole request.
        if (!in.ok() || sent.count < 0) continue;
        std::optional<BadgeRow> kept = store_.badge(id, sent.bid);
        // On equal times the stored row stays, so sending the same state again writes nothing.
        if (!kept || sent.updateTime > kept->updateTime) store_.putBadge(id, sent);
    }
    for (const Json::Value& v : props) {
        FieldReader in(v, "propStores[]");
        PropRow sent{in.int32("goodId"), in.int32("countNum"), in.int32("status"), in.int64("updateTime")};
        if (!in.ok() || sent.countNum < 0) continue;
        std::optional<PropRow> kept = store_.prop(id, sent.goodId);
        if (!kept || sent.updateTime > kept->updateTime) store_.putProp(id, sent);
    }
    // The role is read from the store here because takeSnapshot needs the account's own payment
    // count to compare with the client's.
    std::optional<RoleRow> kept = store_.role(id);
    return kept && takeSnapshot(&*kept, role, now);
}

// The device is trusted with play state: its lives and coins become the account's. Payments it has not heard of
// yet (the snapshot counts fewer payments than the account) are added on top, so a credit survives an answer the
// client never got. Stores the role.
bool GameActions::takeSnapshot(RoleRow* role, const RoleSnapshot& sent, int64_t now) {
    // A snapshot of another role is not an error: nothing is stored and the caller carries on with
    // the role as it was.
    if (sent.id != role->id) return true;
    // If the account has 5 payments and the snapshot knows 3, the coins of payments 4 and 5 are
    // fetched. With 100 and 50 credited there and 200 coins sent, the balance becomes 350. When
    // the counts match, the sent balance already includes every credit and nothing is added.
    int64_t unseen = sent.payTimes < role->payTimes ? store_.coinsPaidAfter(role->id, sent.payTimes) : 0;
    role->life = std::clamp(sent.life, 0, kMaxLives);
    // The sum is formed in 64 bits so that it cannot overflow before saturated() sees it; a
    // negative balance ends as 0.
    role->coin = std::max(saturated(int64_t{sent.coin} + unseen), 0);
    // A device clock running ahead is cut to the server's time, and the stored time never goes
    // back: stored 1000, sent 5000 and now 2000 gives 2000.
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
    // A trial read whose rows are thrown away: it puts any level error into the request's reader
    // before the store is touched. mergeClientData reads the same entries again later.
    for (const Json::Value& v : levels) {
        LevelRow ignored;
        readLevel(v, &ignored, &in);
    }
    if (!in.ok()) return badRequest(in.error());
    if (deviceId.empty()) return badRequest("\"deviceId\" must not be empty");

    // An outdated client is turned away before the transaction, so it neither creates a role nor
    // uploads results. The HTTP status is still 200; the refusal is in the code and download
    // address.
    if (Content::versionBelow(version, content_.minVersion())) {
        Json::Value r;
        r["success"] = false;
        r["code"] = 102;
        r["downloadUrl"] = content_.downloadFile().empty() ? "" : call.baseUrl + "download/" + content_.downloadFile();
        return ActionResult{200, r};
    }
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<int64_t> id = store_.roleIdForDevice(deviceId);
        // First login from this device: the role starts with the server's time, and the welcome
        // messages are added in this branch only, so later logins do not repeat them.
        if (!id) {
            RoleRow fresh;
            fresh.deviceId = deviceId;
            fresh.status = kDeviceAccount;
            fresh.nickname = nickName;
            fresh.targetTime = call.now;
            fresh.updateTime = call.now;
            id = store_.createRole(fresh);
            if (*id == 0) return ActionResult{500, {}};
            // The default name contains the id, which exists only after the insert, so a second
            // write is needed: role 7 becomes "player7".
            if (nickName.empty()) {
                fresh.id = *id;
                fresh.nickname = "player" + std::to_string(*id);
                store_.updateRole(fresh);
            }
            for (const SeedMessage& m : content_.welcomeMessages()) {
                store_.addMessage(MessageRow{0, m.from, *id, m.content, call.now, m.type});
            }
        }
        // This runs for a new role too, so levels played before the first login are kept even
        // though the snapshot's id may belong to no account or another one.
        if (!mergeClientData(*id, sentRole, levels, badges, props, call.now)) return ActionResult{500, {}};
        // Read again because the merge may have changed lives, coins and time in the store, and
        // the answer must show those values.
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
        // -1 asks for the holdings of every good.
        r["propStores"] = propsJson(*id, -1);
        r["friendsList"] = friendsJson(*id, call);
        return ActionResult{200, r};
    });
}

// A refused binding is a normal answer with status 200 and resCode "DENIED"; only malformed fields
// or an unknown player give a bad request.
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
            // The account row holds just a hash of the token, so the sent token is hashed before
            // the comparison. An unknown account and a wrong token get the same answer.
            if (!account || !Tokens::sameHash(account->tokenHash, Tokens::hash(token))) {
                r["resCode"] = "DENIED";
                r["msg"] = "the social-platform account or token is not valid";
                return ActionResult{200, r};
            }
            role->status = kSocialAccount;
            // A nickname in the request takes precedence over the one stored with the social
            // account.
            role->nickname = nickname.empty() ? account->nickname : nickname;
            role->bindId = bindId;
            role->updateTime = call.now;
            store_.updateRole(*role);
        } else if (type == kPushRegistration) {
            // A push registration is stored beside the role and leaves its status, nickname and
            // bindId alone, so the role in the answer is unchanged.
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

ActionResult GameActions::loadRole(FieldReader& in, const Call& call) {
    FieldReader role = in.object("role");
    RoleSnapshot sent = readSnapshot(role, &in);
    if (!in.ok()) return badRequest(in.error());
    return inTransaction(store_, [&]() -> ActionResult {
        std::optional<RoleRow> stored = store_.role(sent.id);
        if (!stored) return badRequest("unknown player " + std::to_string(sent.id));
        // takeSnapshot changes the row in place as well as storing it, so the answer below can be
        // built from it without another read.
        if (!takeSnapshot(&*stored, sent, call.now)) return ActionResult{500, {}};
        Json::Value r;
        r["success"] = true;
        r["role"] = roleJson(*stored, call);
        return ActionResult{200, r};
    });
}

}  // namespace devserver
