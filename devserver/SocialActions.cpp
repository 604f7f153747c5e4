/*
 * Answers the game's social requests: who a player's friends are, which messages wait for them,
 * and the giving and asking of lives. Each handler reads its fields and refuses a malformed
 * request first, then works on the store inside one transaction that begins by checking that the
 * player exists. Sending a life and asking for one share one path that writes a row per receiver.
 * Loading messages only shows those rows, while reading them uses them up: gifts become lives, and
 * requests are answered with a gift in return.
 */
#include <set>

#include "devserver/ActionSupport.h"
#include "devserver/GameActions.h"
#include "engine/base/Log.h"

// Friends and their messages: asking for and sending lives.
namespace devserver {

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
    // The player's own row is skipped, so nobody is listed as their own friend.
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

// Lists the same circle as friendsJson, but in the role form. A seeded friend comes from the
// content and not from a store row, so a temporary RoleRow is filled with the fields known here
// and the others keep their defaults. Going through roleJson gives seeded friends and players the
// same shape.
Json::Value GameActions::friendRolesJson(int64_t id, const Call& call) {
    Json::Value list = emptyArray();
    for (const SeedFriend& f : content_.friends()) {
        RoleRow seed;
        seed.id = f.uid;
        seed.status = kSocialAccount;
        seed.nickname = f.nickname;
        Json::Value v = roleJson(seed, call);
        // Set after roleJson, so that the seeded picture is the one that stays in the object.
        v["figureUrl"] = call.baseUrl + "pics/" + f.figure;
        list.append(v);
    }
    for (const RoleRow& r : store_.roles()) {
        if (r.id != id) list.append(roleJson(r, call));
    }
    return list;
}

// Adds the sender's name and picture, which the rows do not hold. Both are looked up at each call,
// so a message shows the sender's present nickname and not the one they had when sending.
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
            // A sender without a role still gets an entry, with an empty name, so the client
            // receives the msgId it needs to mark the message as read.
            std::optional<RoleRow> sender = store_.role(m.rid);
            v["name"] = sender ? sender->nickname : "";
            v["figureUrl"] = figureUrl(m.rid, call);
        }
        list.append(v);
    }
    return list;
}

ActionResult GameActions::loadFriends(FieldReader& in, const Call& call) {
    int64_t rid = in.int64("rid");
    // The value is not used. It is read before ok() so that an error the reader finds in it can
    // refuse the request too.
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
    // The set drops repeated ids: toids of 7, 9, 7 leads to two messages, one for 7 and one for 9.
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
            // A result of 0 means the message was not stored. The loop then ends with a 500, and
            // the receivers after this one are not tried.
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
        // The bound is inclusive: with targetTime 100, a message created at 99 is dropped and one
        // created at 100 is kept. The rows themselves stay in the store until readSocialMsg
        // deletes them.
        std::erase_if(messages, [&](const MessageRow& m) { return m.createTime < targetTime; });
        Json::Value r;
        r["socialMsg"] = messagesJson(messages, call);
        return ActionResult{200, r};
    });
}

// Deletes each message together with granting what it brought, in one transaction. A client that
// repeats the request finds the ids gone and gains nothing twice.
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
            // Only a player who still has a role is sent a life back. Other requests get no reply
            // but are deleted below like the rest.
            if (m->type == kAskLife && !content_.findFriend(m->rid) && store_.role(m->rid)) {
                store_.addMessage(MessageRow{0, rid, m->rid, "sent you a life", call.now, kGiveLife});
            }
            store_.deleteMessage(msgId);
        }
        // The answer counts every gift; the role keeps what a client can store, since a client refuses more.
        int32_t life = role->life + gifts;
        if (gifts > 0) {
            // If kMaxLives is 5, a player with 4 lives and 3 gifts is answered 7 while 5 is
            // stored. Without gifts the role is not written, so its updateTime stays as it was.
            role->life = std::min(life, kMaxLives);
            role->updateTime = call.now;
            store_.updateRole(*role);
        }
        Json::Value r;
        r["life"] = life;
        // Read after the deletions, so the answer holds only what is still waiting.
        r["socialMsg"] = messagesJson(store_.messagesTo(rid), call);
        return ActionResult{200, r};
    });
}

}  // namespace devserver
