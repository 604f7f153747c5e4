/*
 * Binds the wire keys of the ranking exchange to the fields of its request and its response.
 */
#include "protocol/RankMessages.h"

void RankRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("bindType", KindInt, &bindType);
    RegisterProperty("level", KindInt, &level);
    RegisterProperty("levelStore", KindObject, &levelStore);
}

RankResponse* RankResponse::create() {
    return engine::createAutoreleased<RankResponse>();
}

void RankResponse::SetPropertys() {
    RegisterProperty("success", KindBool, &success);
    RegisterProperty("rankInfos", KindVector, &rankInfos, KindObject);
}

// The name tested has to equal the key registered for the list above; another name gets null
// instead of a new element.
CJsonObjectBase* RankResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "rankInfos") return new RankInfo;
    return nullptr;
}
