#pragma once
#include <json/json.h>

#include <cstdint>

#include "devserver/FieldReader.h"
#include "devserver/GameActions.h"
#include "devserver/GameRecords.h"
#include "devserver/GameStore.h"

// What the game actions share: the wire's fixed numbers, the readers of the records a client sends, and the
// transaction every action runs in.
namespace devserver {

inline constexpr int32_t kDeviceAccount = 100;
inline constexpr int32_t kSocialAccount = 106;
inline constexpr int32_t kPushRegistration = 107;
inline constexpr int32_t kMaxLives = 5;
inline constexpr int32_t kAskLife = 1;
inline constexpr int32_t kGiveLife = 2;
inline constexpr int32_t kMaxOrderCount = 999;

Json::Value emptyArray();

// Counts are 32-bit on the wire; a sum past the range stops at its end.
int32_t saturated(int64_t value);

// Reads the play state of a role the client sends (the local role snapshot).
RoleSnapshot readSnapshot(FieldReader& role, FieldReader* owner);

// Reads one prop holding the client sends.
bool readProp(const Json::Value& v, PropRow* row, FieldReader* owner);

// Reads one level result the client sends and checks that its values can be stored by a client again.
bool readLevel(const Json::Value& v, LevelRow* row, FieldReader* owner);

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

}  // namespace devserver
