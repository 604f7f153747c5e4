/*
 * Ties the JSON keys of the login and binding messages to their members. The constructors run
 * SetPropertys, which registers a key, a kind and the member's address, and the mapping reads and
 * writes through these. A kind must therefore match the declared type of its member. For a list of
 * objects the mapping also needs an empty element of the right class, which
 * GenerateJsonObjForDeSerialize supplies by key.
 */
#include "protocol/LoginMessages.h"

void LoginRequest::SetPropertys() {
    RegisterProperty("type", KindInt, &type);
    RegisterProperty("clientId", KindString, &clientId);
    RegisterProperty("token", KindString, &token);
    RegisterProperty("version", KindString, &version);
    RegisterProperty("channel", KindString, &channel);
    RegisterProperty("platform", KindString, &platform);
    RegisterProperty("packageName", KindString, &packageName);
    // Keys are case-sensitive: this one is "nickName", while the binding request uses "nickname".
    RegisterProperty("nickName", KindString, &nickName);
    RegisterProperty("deviceId", KindString, &deviceId);
    RegisterProperty("role", KindObject, &role);
    RegisterProperty("levelStores", KindVector, &levelStores, KindObject);
    RegisterProperty("badgeStores", KindVector, &badgeStores, KindObject);
    RegisterProperty("propStores", KindVector, &propStores, KindObject);
}

// The names must equal the registered list keys. The class must be the list's element class,
// because JsonObjectCollection::adopt deletes and refuses another one. An unknown name gives null.
CJsonObjectBase* LoginRequest::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "levelStores") return new LevelStore;
    if (name == "badgeStores") return new BadgeStore;
    if (name == "propStores") return new PropStore;
    return nullptr;
}

// The result is autoreleased, so code that needs it for longer has to retain it.
LoginResponse* LoginResponse::create() {
    return engine::createAutoreleased<LoginResponse>();
}

void LoginResponse::SetPropertys() {
    RegisterProperty("success", KindBool, &success);
    RegisterProperty("badges", KindVector, &badges, KindObject);
    RegisterProperty("levels", KindVector, &levels, KindObject);
    RegisterProperty("scoreConfig", KindVector, &scoreConfig, KindObject);
    RegisterProperty("badgeStores", KindVector, &badgeStores, KindObject);
    RegisterProperty("levelStores", KindVector, &levelStores, KindObject);
    RegisterProperty("propStores", KindVector, &propStores, KindObject);
    RegisterProperty("props", KindVector, &props, KindObject);
    // A single object held by value, so unlike the lists it has no branch in
    // GenerateJsonObjForDeSerialize.
    RegisterProperty("role", KindObject, &role);
    RegisterProperty("code", KindInt, &code);
    RegisterProperty("downloadUrl", KindString, &downloadUrl);
    RegisterProperty("commons", KindVector, &commons, KindObject);
    RegisterProperty("friendsList", KindVector, &friendsList, KindObject);
    RegisterProperty("products", KindVector, &products, KindObject);
}

// A list added to SetPropertys needs its branch here too; the ten lists registered above each have
// one.
CJsonObjectBase* LoginResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "badges") return new Badge;
    if (name == "levels") return new Level;
    if (name == "levelStores") return new LevelStore;
    if (name == "badgeStores") return new BadgeStore;
    if (name == "propStores") return new PropStore;
    if (name == "props") return new Prop;
    if (name == "scoreConfig") return new ScoreConfig;
    if (name == "commons") return new Common;
    if (name == "friendsList") return new Friend;
    if (name == "products") return new Product;
    return nullptr;
}

void BindingRequest::SetPropertys() {
    RegisterProperty("bindId", KindString, &bindId);
    RegisterProperty("type", KindInt, &type);
    // KindInt64 because the member has 64 bits; KindInt would access just four of its eight bytes.
    RegisterProperty("userId", KindInt64, &userId);
    RegisterProperty("token", KindString, &token);
    RegisterProperty("nickname", KindString, &nickname);
    RegisterProperty("figureUrl", KindString, &figureUrl);
}

BindingResponse* BindingResponse::create() {
    return engine::createAutoreleased<BindingResponse>();
}

// Success arrives here as text in resCode, not as the boolean that the login answer has.
void BindingResponse::SetPropertys() {
    RegisterProperty("resCode", KindString, &resCode);
    RegisterProperty("msg", KindString, &msg);
    RegisterProperty("role", KindObject, &role);
    RegisterProperty("friendsList", KindVector, &friendsList, KindObject);
}

CJsonObjectBase* BindingResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "friendsList") return new Friend;
    return nullptr;
}
