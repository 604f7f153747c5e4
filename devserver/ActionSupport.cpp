/*
 * Turns the role, prop and level records a client sends into plain rows, each read through its own
 * FieldReader whose outcome is then absorbed by the caller's reader.
 */
#include "devserver/ActionSupport.h"

#include <algorithm>
#include <limits>

namespace devserver {

Json::Value emptyArray() {
    return Json::Value(Json::arrayValue);
}

// The sum must be made in 64 bits before the call: 2147483647 + 1 comes in as 2147483648 and
// leaves as 2147483647.
int32_t saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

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

// The row is filled even when a field fails, so use it only if this returns true.
bool readProp(const Json::Value& v, PropRow* row, FieldReader* owner) {
    FieldReader in(v, "propStores[]");
    row->goodId = in.int32("goodId");
    row->countNum = in.int32("countNum");
    row->status = in.int32("status");
    row->updateTime = in.int64("updateTime");
    owner->absorb(in);
    return in.ok();
}

bool readLevel(const Json::Value& v, LevelRow* row, FieldReader* owner) {
    FieldReader in(v, "levelStores[]");
    row->lid = in.int32("lid");
    row->score = in.int32("score");
    row->stars = in.int32("stars");
    row->updateTime = in.int64("updateTime");
    owner->absorb(in);
    if (!in.ok()) return false;
    // Reached only when all four fields were read, so a failed field is not also reported as out
    // of range; 4 stars or a score of -1 stop here.
    if (row->stars < 0 || row->stars > 3 || row->score < 0) {
        owner->fail("a level result needs stars from 0 to 3 and a score of at least 0");
        return false;
    }
    return true;
}

}  // namespace devserver
