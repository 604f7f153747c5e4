#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "protocol/CJsonObjectBase.h"
#include "protocol/Request.h"
#include "protocol/WireRecords.h"

// Keys are registered in the order of the wire description; responses own the records of their lists.

// "login": the device, its local profile and what it holds.
class LoginRequest : public Request {
public:
    LoginRequest() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    int32_t type = 0;
    std::string clientId;
    std::string token;
    std::string version;
    std::string channel;
    std::string platform;
    std::string packageName;
    std::string nickName;
    std::string deviceId;
    Role role;
    JsonObjectVector<LevelStore> levelStores;
    JsonObjectVector<BadgeStore> badgeStores;
    JsonObjectVector<PropStore> propStores;
};

// The answer to "login": the catalogues, and on success the player's own data; code 102 asks for a new version.
class LoginResponse : public engine::Object, public CJsonObjectBase {
public:
    static LoginResponse* create();
    bool init() { return true; }
    LoginResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    bool success = false;
    JsonObjectVector<Badge> badges;
    JsonObjectVector<Level> levels;
    JsonObjectVector<ScoreConfig> scoreConfig;
    JsonObjectVector<BadgeStore> badgeStores;
    JsonObjectVector<LevelStore> levelStores;
    JsonObjectVector<PropStore> propStores;
    JsonObjectVector<Prop> props;
    Role role;
    int32_t code = 0;
    std::string downloadUrl;
    JsonObjectVector<Common> commons;
    JsonObjectVector<Friend> friendsList;
    JsonObjectVector<Product> products;
};

// "binding": ties the player to a social-platform account (type 106) or registers the push service (107).
class BindingRequest : public Request {
public:
    BindingRequest() { SetPropertys(); }
    void SetPropertys() override;

    std::string bindId;
    int32_t type = 0;
    int64_t userId = 0;
    std::string token;
    std::string nickname;
    std::string figureUrl;
};

// The answer to "binding"; resCode "OK" on success.
class BindingResponse : public engine::Object, public CJsonObjectBase {
public:
    static BindingResponse* create();
    bool init() { return true; }
    BindingResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    std::string resCode;
    std::string msg;
    Role role;
    JsonObjectVector<Friend> friendsList;
};
