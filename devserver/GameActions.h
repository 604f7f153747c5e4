#pragma once
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>

#include "devserver/Content.h"
#include "devserver/FieldReader.h"
#include "devserver/GameRecords.h"
#include "devserver/GameStore.h"

namespace devserver {

// What an action gives back: the HTTP status and the JSON body ({"NAMEResponse": {...}} or {"error": "..."}).
struct ActionResult {
    int status = 200;
    Json::Value body;
};

// The play state a client sends in its role snapshot.
struct RoleSnapshot {
    int64_t id = 0;
    int32_t life = 0;
    int32_t coin = 0;
    int32_t payTimes = 0;  // the payments the client has heard of
    int64_t updateTime = 0;
};

// The game server's twelve actions. Each one checks its request completely before it changes anything, and runs in
// one store transaction, so a refused request leaves the store as it was.
class GameActions {
public:
    GameActions(const Content& content, GameStore& store);

    static bool known(const std::string& name);
    // baseUrl is the address the client reached us under ("http://host:port/"); picture addresses are built on it.
    ActionResult handle(const std::string& name, const Json::Value& request, const std::string& baseUrl);

    // Marks an open order paid and credits its good; false when the order is unknown or already paid. Must run
    // inside a store transaction.
    bool payOrder(const std::string& orderId, int64_t now);

    // Milliseconds since the epoch; replaceable so tests can order events.
    std::function<int64_t()> clock;

private:
    // One request's own facts; handlers run concurrently, so these never live in members.
    struct Call {
        std::string baseUrl;
        int64_t now = 0;
    };
    using Handler = ActionResult (GameActions::*)(FieldReader&, const Call&);

    ActionResult login(FieldReader& in, const Call& call);
    ActionResult binding(FieldReader& in, const Call& call);
    ActionResult createOrder(FieldReader& in, const Call& call);
    ActionResult commitOrder(FieldReader& in, const Call& call);
    ActionResult userPropStore(FieldReader& in, const Call& call);
    ActionResult loadRole(FieldReader& in, const Call& call);
    ActionResult loadFriends(FieldReader& in, const Call& call);
    ActionResult sendHeart(FieldReader& in, const Call& call);
    ActionResult needHelp(FieldReader& in, const Call& call);
    ActionResult loadSocialMsg(FieldReader& in, const Call& call);
    ActionResult readSocialMsg(FieldReader& in, const Call& call);
    ActionResult rank(FieldReader& in, const Call& call);

    ActionResult sendMessages(FieldReader& in, const Call& call, const char* action, int32_t type, const char* text);

    bool mergeClientData(int64_t id, const RoleSnapshot& role, const std::vector<Json::Value>& levels,
                         const std::vector<Json::Value>& badges, const std::vector<Json::Value>& props, int64_t now);
    bool takeSnapshot(RoleRow* role, const RoleSnapshot& sent, int64_t now);

    Json::Value roleJson(const RoleRow& role, const Call& call) const;
    Json::Value friendsJson(int64_t id, const Call& call);
    Json::Value friendRolesJson(int64_t id, const Call& call);
    Json::Value messagesJson(const std::vector<MessageRow>& messages, const Call& call);
    Json::Value propsJson(int64_t id, int32_t goodId);
    std::string figureUrl(int64_t roleId, const Call& call) const;
    int32_t highestLevel(int64_t id);
    bool credit(const OrderRow& order, int64_t now);

    const Content& content_;
    GameStore& store_;
};

// An HTTP 400 answer.
ActionResult badRequest(const std::string& message);

}  // namespace devserver
