/*
 * Ties the JSON keys of the order, prop and role messages to their members. Each SetPropertys
 * registers key, kind and address, so a kind has to match its member's type, and the order of the
 * calls is the order of the keys. The two order requests share one block of device keys from their
 * base class. Messages with a list of objects also create its elements by key.
 */
#include "protocol/OrderMessages.h"

// Called from within the SetPropertys of the creating and the committing request, so a key added
// here appears in both.
void OrderRequest::RegisterDeviceProperties() {
    RegisterProperty("clientId", KindString, &clientId);
    RegisterProperty("token", KindString, &token);
    RegisterProperty("version", KindString, &version);
    RegisterProperty("channel", KindString, &channel);
    RegisterProperty("platform", KindString, &platform);
    RegisterProperty("packageName", KindString, &packageName);
    RegisterProperty("deviceId", KindString, &deviceId);
}

void CreateOrderRequest::SetPropertys() {
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("goodId", KindInt, &goodId);
    RegisterProperty("count", KindInt, &count);
    RegisterProperty("payType", KindString, &payType);
    RegisterProperty("userId", KindInt, &userId);
    RegisterProperty("otherId", KindInt, &otherId);
    // The place of this call decides where the seven device keys fall: after otherId and before
    // propStores. Moving it changes the order of the registered keys.
    RegisterDeviceProperties();
    RegisterProperty("propStores", KindVector, &propStores, KindObject);
    RegisterProperty("goodType", KindInt, &goodType);
    RegisterProperty("coin", KindInt, &coin);
}

// Has to agree with the list key registered above; other names give null because the remaining
// properties are scalars.
CJsonObjectBase* CreateOrderRequest::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "propStores") return new PropStore;
    return nullptr;
}

// Autoreleased like the other responses here, so it must be retained to outlast the current pool.
CreateOrderResponse* CreateOrderResponse::create() {
    return engine::createAutoreleased<CreateOrderResponse>();
}

void CreateOrderResponse::SetPropertys() {
    RegisterProperty("success", KindBool, &success);
    RegisterProperty("msg", KindString, &msg);
}

void AppStoreOrderInfo::SetPropertys() {
    RegisterProperty("aipId", KindString, &aipId);
    RegisterProperty("orderId", KindString, &orderId);
    RegisterProperty("goodId", KindInt, &goodId);
}

// Unlike the creating request, this one names an existing order through orderId and carries the
// player's whole role, but has no propStores, otherId or coin.
void CommitOrderRequest::SetPropertys() {
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("goodId", KindInt, &goodId);
    RegisterProperty("count", KindInt, &count);
    RegisterProperty("orderId", KindString, &orderId);
    RegisterProperty("payType", KindString, &payType);
    RegisterProperty("userId", KindInt, &userId);
    RegisterDeviceProperties();
    RegisterProperty("role", KindObject, &role);
}

CommitOrderResponse* CommitOrderResponse::create() {
    return engine::createAutoreleased<CommitOrderResponse>();
}

// The role comes back along with the result, under the same key that the request used to send it.
void CommitOrderResponse::SetPropertys() {
    RegisterProperty("success", KindBool, &success);
    RegisterProperty("msg", KindString, &msg);
    RegisterProperty("role", KindObject, &role);
}

void GetUserPropStoreRequest::SetPropertys() {
    RegisterProperty("goodId", KindInt, &goodId);
    RegisterProperty("rid", KindInt, &rid);
}

UserPropStoreResponse* UserPropStoreResponse::create() {
    return engine::createAutoreleased<UserPropStoreResponse>();
}

// Holds both a list, "propStores", and a single object, "prop". Just the list has a branch in
// GenerateJsonObjForDeSerialize, as its number of elements is known only from the answer.
void UserPropStoreResponse::SetPropertys() {
    RegisterProperty("msg", KindString, &msg);
    RegisterProperty("resCode", KindString, &resCode);
    RegisterProperty("propStores", KindVector, &propStores, KindObject);
    RegisterProperty("prop", KindObject, &prop);
}

CJsonObjectBase* UserPropStoreResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "propStores") return new PropStore;
    return nullptr;
}

// The role is the whole content of this request; the answer returns one under the same key, next
// to its success flag.
void LoadRoleRequest::SetPropertys() {
    RegisterProperty("role", KindObject, &role);
}

LoadRoleResponse* LoadRoleResponse::create() {
    return engine::createAutoreleased<LoadRoleResponse>();
}

void LoadRoleResponse::SetPropertys() {
    RegisterProperty("success", KindBool, &success);
    RegisterProperty("role", KindObject, &role);
}
