/*
 * Binds wire keys to the fields of the friend, heart, help and message exchanges. Each constructor
 * calls its class's SetPropertys, which registers a key with its kind and field, plus an element
 * kind for lists. For lists of objects, GenerateJsonObjForDeSerialize supplies a new element
 * chosen by the list's key.
 */
#include "protocol/SocialMessages.h"

void SocialFriendsListRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("bindingType", KindInt, &bindingType);
}

LoadFriendsResponse* LoadFriendsResponse::create() {
    return engine::createAutoreleased<LoadFriendsResponse>();
}

void LoadFriendsResponse::SetPropertys() {
    RegisterProperty("friendsList", KindVector, &friendsList, KindObject);
}

CJsonObjectBase* LoadFriendsResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    // The class created has to match the element type of friendsList, which is Role and not
    // Friend.
    if (name == "friendsList") return new Role;
    return nullptr;
}

void SocialSendHeartRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    // KindInt describes the int32_t elements of toids; RequestValues has already narrowed the
    // 64-bit ids.
    RegisterProperty("toids", KindVector, &toids, KindInt);
}

SendHeartResponse* SendHeartResponse::create() {
    return engine::createAutoreleased<SendHeartResponse>();
}

// The class has no field to fill, so no key is registered.
void SendHeartResponse::SetPropertys() {}

void SocialNeedHelpRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("toids", KindVector, &toids, KindInt);
}

NeedHelpResponse* NeedHelpResponse::create() {
    return engine::createAutoreleased<NeedHelpResponse>();
}

void NeedHelpResponse::SetPropertys() {}

void SocialLoadMsgRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("targetTime", KindInt64, &targetTime);
}

LoadSocialMsgResponse* LoadSocialMsgResponse::create() {
    return engine::createAutoreleased<LoadSocialMsgResponse>();
}

void LoadSocialMsgResponse::SetPropertys() {
    RegisterProperty("socialMsg", KindVector, &socialMsg, KindObject);
}

CJsonObjectBase* LoadSocialMsgResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    if (name == "socialMsg") return new SocialMsg;
    return nullptr;
}

void SocialReadMsgRequest::SetPropertys() {
    RegisterProperty("rid", KindInt64, &rid);
    RegisterProperty("msgIds", KindVector, &msgIds, KindInt);
}

ReadSocialMsgResponse* ReadSocialMsgResponse::create() {
    return engine::createAutoreleased<ReadSocialMsgResponse>();
}

void ReadSocialMsgResponse::SetPropertys() {
    // The field starts at 0, so a 0 read later can mean no lives or a value that was never filled.
    RegisterProperty("life", KindInt, &life);
    RegisterProperty("socialMsg", KindVector, &socialMsg, KindObject);
}

CJsonObjectBase* ReadSocialMsgResponse::GenerateJsonObjForDeSerialize(const std::string& name) {
    // A renamed key has to change here and in SetPropertys together, or the list's name gets null.
    if (name == "socialMsg") return new SocialMsg;
    return nullptr;
}
