/*
 * Dispatches a named action to its handler and shapes the answer. handle resolves the name through
 * actionIndex, wraps the request in a FieldReader, fixes the time and base address in a Call and
 * invokes the member function at that index. An unknown name leaves as 404 and a body that is not
 * an object as 400, before a handler runs.
 */
#include "devserver/GameActions.h"

#include <chrono>
#include <map>

namespace devserver {

namespace {

int64_t systemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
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

// The numbers are positions in the handlers array of handle, so both lists must change together:
// "rank" is 11 and runs handlers[11].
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
    // The clock is read once, so everything one request writes can carry the same time.
    Call call{baseUrl, clock()};
    ActionResult r = (this->*handlers[it->second])(in, call);
    if (r.status != 200 && !r.body.isMember("error")) r.body["error"] = "the store could not complete the request";
    if (r.status == 200) {
        Json::Value wrapped;
        // For login the body becomes {"loginResponse": {...}}; a handler that left its body null
        // yields an empty object there.
        wrapped[name + "Response"] = r.body.isNull() ? Json::Value(Json::objectValue) : r.body;
        r.body = wrapped;
    }
    return r;
}

}  // namespace devserver
