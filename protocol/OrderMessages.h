#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "protocol/CJsonObjectBase.h"
#include "protocol/Request.h"
#include "protocol/WireRecords.h"

// Keys are registered in the order of the wire description; responses own the records of their lists.

// The two order requests name the device by its identifier, with the app's build facts.
class OrderRequest : public Request {
public:
    std::string clientId;
    std::string token;
    std::string version;
    std::string channel;
    std::string platform;
    std::string packageName;
    std::string deviceId;

protected:
    // Registers the seven device keys, at the place each order request lists them.
    void RegisterDeviceProperties();
};

// "createOrder": goodType 1 buys a prop, 2 a shop product.
class CreateOrderRequest : public OrderRequest {
public:
    CreateOrderRequest() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    int32_t type = 0;
    int32_t goodId = 0;
    int32_t count = 0;
    std::string payType;
    int32_t userId = 0;
    int32_t otherId = 0;
    JsonObjectVector<PropStore> propStores;
    int32_t goodType = 0;
    int32_t coin = 0;
};

// The answer to "createOrder"; msg is the order information for the payment platform.
class CreateOrderResponse : public engine::Object, public CJsonObjectBase {
public:
    static CreateOrderResponse* create();
    bool init() { return true; }
    CreateOrderResponse() { SetPropertys(); }
    void SetPropertys() override;

    bool success = false;
    std::string msg;
};

// The order information "createOrder" gives on the App Store channel: the product to buy there and the order to
// commit once it is bought.
class AppStoreOrderInfo : public CJsonObjectBase {
public:
    AppStoreOrderInfo() { SetPropertys(); }
    void SetPropertys() override;

    std::string aipId;
    std::string orderId;
    int32_t goodId = 0;
};

// "commitOrder": reports a paid order.
class CommitOrderRequest : public OrderRequest {
public:
    CommitOrderRequest() { SetPropertys(); }
    void SetPropertys() override;

    int32_t type = 0;
    int32_t goodId = 0;
    int32_t count = 0;
    std::string orderId;
    std::string payType;
    int32_t userId = 0;
    Role role;
};

// The answer to "commitOrder".
class CommitOrderResponse : public engine::Object, public CJsonObjectBase {
public:
    static CommitOrderResponse* create();
    bool init() { return true; }
    CommitOrderResponse() { SetPropertys(); }
    void SetPropertys() override;

    bool success = false;
    std::string msg;
    Role role;
};

// "userPropStore": the player's prop holdings; goodId -1 asks for all goods.
class GetUserPropStoreRequest : public Request {
public:
    GetUserPropStoreRequest() { SetPropertys(); }
    void SetPropertys() override;

    int32_t goodId = 0;
    int32_t rid = 0;
};

// The answer to "userPropStore".
class UserPropStoreResponse : public engine::Object, public CJsonObjectBase {
public:
    static UserPropStoreResponse* create();
    bool init() { return true; }
    UserPropStoreResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    std::string msg;
    std::string resCode;
    JsonObjectVector<PropStore> propStores;
    Prop prop;
};

// "loadRole": asks for the server's copy of the profile.
class LoadRoleRequest : public Request {
public:
    LoadRoleRequest() { SetPropertys(); }
    void SetPropertys() override;

    Role role;
};

// The answer to "loadRole".
class LoadRoleResponse : public engine::Object, public CJsonObjectBase {
public:
    static LoadRoleResponse* create();
    bool init() { return true; }
    LoadRoleResponse() { SetPropertys(); }
    void SetPropertys() override;

    bool success = false;
    Role role;
};
