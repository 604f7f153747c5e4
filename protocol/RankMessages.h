#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "protocol/CJsonObjectBase.h"
#include "protocol/Request.h"
#include "protocol/WireRecords.h"

// Keys are registered in the order of the wire description; responses own the records of their lists.

// "rank": the ranking of one level among the player's friends, with the player's own result.
class RankRequest : public Request {
public:
    RankRequest() { SetPropertys(); }
    void SetPropertys() override;

    int64_t rid = 0;
    int32_t bindType = 0;
    int32_t level = 0;
    LevelStore levelStore;
};

// The answer to "rank".
class RankResponse : public engine::Object, public CJsonObjectBase {
public:
    static RankResponse* create();
    bool init() { return true; }
    RankResponse() { SetPropertys(); }
    void SetPropertys() override;
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override;

    bool success = false;
    JsonObjectVector<RankInfo> rankInfos;
};
