/*
 * Stands in for the social platform and the payment provider. socialLogin issues a token whose
 * hash the binding action later compares, and payPage shows an order with a form that posts to
 * pay. pay leaves the crediting to GameActions, inside a transaction it opens itself.
 */
#include "devserver/PhoneServices.h"

#include "devserver/Tokens.h"

namespace devserver {

namespace {

ActionResult error(int status, const std::string& message) {
    ActionResult r;
    r.status = status;
    r.body["error"] = message;
    return r;
}

// Makes text fit for element content and double-quoted attributes, the two places where the page
// inserts it.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

}  // namespace

ActionResult PhoneServices::socialLogin(const std::string& requested) {
    std::string nickname = requested.empty() ? "QQ player" : requested;
    // The limit counts bytes, not characters: 64 bytes hold 21 three-byte characters.
    if (nickname.size() > 64) return error(400, "the nickname is longer than 64 bytes");
    // The id is derived from the nickname, so no lookup is needed to give a returning nickname its
    // account. All logins without a nickname share the default one.
    SocialAccountRow account{"qq" + Tokens::hash(nickname).substr(0, 16), nickname, ""};
    std::string token = Tokens::random(16);
    // Only the hash is stored; the token itself exists just in the answer.
    account.tokenHash = Tokens::hash(token);
    if (!store_.transaction([&] { return store_.putSocialAccount(account); })) {
        return error(500, "the store could not complete the request");
    }
    ActionResult r;
    r.body["accountId"] = account.accountId;
    r.body["token"] = token;
    r.body["nickname"] = nickname;
    return r;
}

ActionResult PhoneServices::pay(const std::string& orderId) {
    ActionResult r;
    // The transaction returns false for an unknown order, a paid one and a store failure alike, so
    // these flags carry the reason out.
    bool known = false, open = false;
    bool ok = store_.transaction([&] {
        std::optional<OrderRow> order = store_.order(orderId);
        known = order.has_value();
        open = known && order->state == "open";
        // The state check and the credit share one lock, so of two simultaneous payments the
        // second finds the order no longer open.
        return open && actions_.payOrder(orderId, actions_.clock());
    });
    // Must be tested before open, which is also false for an unknown order.
    if (!known) return error(404, "unknown order " + orderId);
    if (!open) return error(409, "order " + orderId + " is already paid");
    if (!ok) return error(500, "the store could not complete the request");
    r.body["orderId"] = orderId;
    r.body["state"] = "paid";
    return r;
}

ActionResult PhoneServices::payPage(const std::string& orderId) {
    std::optional<OrderRow> order;
    // Nothing is written, but the accessor needs the lock that transaction() takes.
    store_.transaction([&] {
        order = store_.order(orderId);
        return true;
    });
    if (!order) return error(404, "unknown order " + orderId);
    std::string id = htmlEscape(order->orderId);
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Payment</title></head><body>"
        "<h1>Payment (simulated)</h1><p>Order " +
        id + ": " + std::to_string(order->count) + " of good " + std::to_string(order->goodId) + " (" +
        (order->goodType == 1 ? "prop" : "product") + "), state " + htmlEscape(order->state) + ".</p>";
    // A paid order still has its page, only without the button.
    if (order->state == "open") {
        html += "<form method=\"post\" action=\"/pay\"><input type=\"hidden\" name=\"orderId\" value=\"" + id +
                "\"><button type=\"submit\">Pay</button></form>";
    }
    ActionResult r;
    r.body = html + "</body></html>";
    return r;
}

}  // namespace devserver
