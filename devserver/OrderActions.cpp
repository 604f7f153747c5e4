/*
 * Creates orders, credits them once and reports prop holdings. An order is stored as "open"; it is
 * paid either through payOrder, from the payment page, or through commitOrder, when the client
 * reports a receipt. Both end in credit, which updates the holdings or coins, raises the role's
 * payment count and marks the order paid in the same transaction. That count links orders to the
 * client snapshots, which use it to find coins the client has not seen.
 */
#include <algorithm>

#include "devserver/ActionSupport.h"
#include "devserver/GameActions.h"
#include "devserver/JsonText.h"
#include "devserver/Tokens.h"

// Orders, their payment and the prop holdings they credit.
namespace devserver {

// A goodId of -1 selects all holdings; a good the role does not hold gives an empty list.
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

// Checks the good and count before touching the account, so a refused order leaves the holdings
// and coins as they were.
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
        // Type 1 is looked up among the props and type 2 among the products; any other type counts
        // as unknown.
        if (goodType == 1 ? !content_.prop(goodId) : goodType == 2 ? !content_.product(goodId) : true) {
            r["msg"] = "unknown good " + std::to_string(goodId) + " of type " + std::to_string(goodType);
            return ActionResult{200, r};
        }
        // A prop order may be for 1 to kMaxOrderCount pieces, while a product is sold one at a
        // time: goodType 2 with count 2 is refused.
        if (count < 1 || count > kMaxOrderCount || (goodType == 2 && count != 1)) {
            r["msg"] = "count " + std::to_string(count) + " is not allowed";
            return ActionResult{200, r};
        }
        // The device's holdings, and for a product its coins (a prop order sends 0), are the account's from here;
        // the payment is credited on top of them.
        for (PropRow holding : holdings) {
            // Unlike login's merge, this overwrites the stored row without comparing times.
            // Negative counts become 0 and a time ahead of the server's is cut to now.
            holding.countNum = std::max(holding.countNum, 0);
            holding.updateTime = std::min(holding.updateTime, call.now);
            if (!store_.putProp(userId, holding)) return ActionResult{500, {}};
        }
        if (goodType == 2) {
            std::optional<RoleRow> role = store_.role(userId);
            role->coin = std::max(coin, 0);
            if (!store_.updateRole(*role)) return ActionResult{500, {}};
        }
        // The random part keeps ids apart when two orders are created at the same clock value.
        OrderRow order{
            "TV" + std::to_string(call.now) + Tokens::random(4), userId, goodType, goodId, count, "open", call.now};
        if (!store_.addOrder(order)) return ActionResult{500, {}};
        Json::Value info;
        info["orderId"] = order.orderId;
        info["goodId"] = goodId;
        // The "appstore" channel gets a product identifier to buy with; the others get the order's
        // details and the address of the payment page.
        if (channel == "appstore") {
            info["aipId"] = "com.vantu.zorbi.good" + std::to_string(goodId);
        } else {
            info["goodType"] = goodType;
            info["count"] = count;
            info["payType"] = payType;
            info["payUrl"] = call.baseUrl + "pay?orderId=" + order.orderId;
        }
        r["success"] = true;
        // The details travel as JSON text inside a string field, so the client has to parse msg a
        // second time.
        r["msg"] = compactJson(info);
        return ActionResult{200, r};
    });
}

// Does not look at the order's state: callers must have found it open, and must already be inside
// a transaction so that a failure halfway undoes everything.
bool GameActions::credit(const OrderRow& order, int64_t now) {
    std::optional<RoleRow> role = store_.role(order.rid);
    if (!role) return false;
    int64_t coins = 0;
    if (order.goodType == 1) {
        // A good not held yet starts from a count of 0, so an order of 2 gives 2, and on top of 3
        // held gives 5.
        PropRow holding = store_.prop(order.rid, order.goodId).value_or(PropRow{order.goodId, 0, 1, 0});
        holding.countNum = saturated(int64_t{holding.countNum} + order.count);
        holding.status = 1;
        holding.updateTime = now;
        if (!store_.putProp(order.rid, holding)) return false;
    } else {
        const Json::Value* product = content_.product(order.goodId);
        if (!product) return false;
        // Only products yield coins: one with num 100 and count 1 adds 100. Prop orders are
        // recorded with 0 coins.
        coins = int64_t{(*product)["num"].asInt()} * order.count;
        role->coin = saturated(int64_t{role->coin} + coins);
        role->money += (*product)["price"].asDouble() * order.count;
    }
    // Prop payments are counted too. When the count goes from 4 to 5, the order is stored as
    // payment 5, and a later snapshot that knows only 4 payments is given its coins.
    role->payTimes = saturated(int64_t{role->payTimes} + 1);
    role->updateTime = now;
    return store_.updateRole(*role) && store_.setOrderPaid(order.orderId, coins, role->payTimes);
}

// Opens no transaction of its own; the caller must hold one, since the store's mutex cannot be
// locked twice by one thread.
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
        // An order of another player is reported just like one that does not exist.
        if (!order || order->rid != userId) {
            r["success"] = false;
            r["msg"] = "unknown order " + orderId;
            return ActionResult{200, r};
        }
        // The snapshot must come before the credit. credit reads the role afresh and adds to it;
        // in the reverse order, this older copy of the role would overwrite the credited coins and
        // payment count.
        if (!takeSnapshot(&*role, sent, call.now)) return ActionResult{500, {}};
        // The store's receipt counts as the payment; an order already paid is not credited twice.
        if (order->state == "open" && !credit(*order, call.now)) return ActionResult{500, {}};
        r["success"] = true;
        r["msg"] = "";
        // Read again because credit works on its own copy of the role.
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
        // A good missing from the catalogue is answered with an empty object, not an error.
        r["prop"] = prop ? *prop : Json::Value(Json::objectValue);
        return ActionResult{200, r};
    });
}

}  // namespace devserver
