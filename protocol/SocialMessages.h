#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "protocol/CJsonObjectBase.h"
#include "protocol/Request.h"
#include "protocol/WireRecords.h"

// Keys are registered in the order of the wire description; responses own the records of their lists.

// "loadFriends": the player's friends of one account type.
class SocialFriendsListRequest : public Request {
public:
    SocialFriendsListRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    int32_t bindingType = 0;
};

// The answer to "loadFriends": full profiles, not friend records.
class LoadFriendsResponse : public engine::Object, public CJsonObjectBase {
public:
    static LoadFriendsResponse* create();
    bool init() { return true; }
    LoadFriendsResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    JsonObjectVector<Role> friendsList;
};

// "sendHeart": sends a life to each friend named.
class SocialSendHeartRequest : public Request {
public:
    SocialSendHeartRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    std::vector<int32_t> toids;
};

// The answer to "sendHeart"; it carries nothing.
class SendHeartResponse : public engine::Object, public CJsonObjectBase {
public:
    static SendHeartResponse* create();
    bool init() { return true; }
    SendHeartResponse() { SetPropertys(); }
    void SetPropertys() override;
};

// "needHelp": asks each friend named for a life.
class SocialNeedHelpRequest : public Request {
public:
    SocialNeedHelpRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    std::vector<int32_t> toids;
};

// The answer to "needHelp"; it carries nothing.
class NeedHelpResponse : public engine::Object, public CJsonObjectBase {
public:
    static NeedHelpResponse* create();
    bool init() { return true; }
    NeedHelpResponse() { SetPropertys(); }
    void SetPropertys() override;
};

// "loadSocialMsg": the player's current messages.
class SocialLoadMsgRequest : public Request {
public:
    SocialLoadMsgRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    int64_t targetTime = 0;
};

// The answer to "loadSocialMsg".
class LoadSocialMsgResponse : public engine::Object, public CJsonObjectBase {
public:
    static LoadSocialMsgResponse* create();
    bool init() { return true; }
    LoadSocialMsgResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    JsonObjectVector<SocialMsg> socialMsg;
};

// "readSocialMsg": marks messages read (and accepts their lives).
class SocialReadMsgRequest : public Request {
public:
    SocialReadMsgRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    std::vector<int32_t> msgIds;
};

// The answer to "readSocialMsg": the lives after the read and the messages left.
class ReadSocialMsgResponse : public engine::Object, public CJsonObjectBase {
public:
    static ReadSocialMsgResponse* create();
    bool init() { return true; }
    ReadSocialMsgResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    int32_t life = 0;
    JsonObjectVector<SocialMsg> socialMsg;
};
