/*
 * Keeps one shared map from names to codes, filled by init and read by getType.
 */
#include "util/TypeUtil.h"

std::map<std::string, int> TypeUtil::typeMap;

void TypeUtil::init() {
    // Every code stored here is nonzero, which leaves 0 free to mean an unknown name.
    typeMap["loginResponse"] = 100;
    typeMap["createOrderResponse"] = 200;
    typeMap["bindingResponse"] = 300;
    typeMap["userPropStoreResponse"] = 400;
    typeMap["loadFriendsResponse"] = 500;
    typeMap["sendHeartResponse"] = 600;
    typeMap["needHelpResponse"] = 700;
    typeMap["loadSocialMsgResponse"] = 800;
    typeMap["readSocialMsgResponse"] = 900;
    typeMap["rankResponse"] = 1000;
    typeMap["loadRoleResponse"] = 1100;
    typeMap["commitOrderResponse"] = 1200;
}

int TypeUtil::getType(std::string name) {
    // Uses find because operator[] would insert each unknown name into the shared map.
    auto found = typeMap.find(name);
    return found == typeMap.end() ? 0 : found->second;
}
