#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/GameRecords.h"

namespace devserver {

// The devserver's persistent state in one SQLite file under the data folder: roles, their results and holdings,
// social messages, orders and simulated social accounts. Every access runs inside transaction(), which holds the
// store's lock, so concurrent requests see and leave a consistent store; the accessors assume that lock is held.
class GameStore {
public:
    static constexpr const char* kFileName = "devserver.db";

    GameStore() = default;
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    bool open(const std::filesystem::path& dataDir, std::string* error);

    // Commits when work returns true and no statement failed inside it; otherwise, and when work throws, rolls
    // everything back and answers false.
    bool transaction(const std::function<bool()>& work);

    std::optional<int64_t> roleIdForDevice(const std::string& deviceId);
    // The new role's id, or 0 on failure.
    int64_t createRole(const RoleRow& role);
    std::optional<RoleRow> role(int64_t id);
    std::vector<RoleRow> roles();
    bool updateRole(const RoleRow& role);

    std::vector<LevelRow> levels(int64_t rid);
    std::optional<LevelRow> level(int64_t rid, int32_t lid);
    bool putLevel(int64_t rid, const LevelRow& row);
    std::vector<LevelRow> levelResults(int32_t lid, std::vector<int64_t>* rids);

    std::vector<BadgeRow> badges(int64_t rid);
    std::optional<BadgeRow> badge(int64_t rid, const std::string& bid);
    bool putBadge(int64_t rid, const BadgeRow& row);

    std::vector<PropRow> props(int64_t rid);
    std::optional<PropRow> prop(int64_t rid, int32_t goodId);
    bool putProp(int64_t rid, const PropRow& row);

    // The new message's id, or 0 on failure.
    int64_t addMessage(const MessageRow& row);
    std::vector<MessageRow> messagesTo(int64_t toid);
    std::optional<MessageRow> message(int64_t msgId);
    bool deleteMessage(int64_t msgId);

    bool addOrder(const OrderRow& row);
    std::optional<OrderRow> order(const std::string& orderId);
    // Marks an order paid with what it credited: coins, and the role's payment count after it.
    bool setOrderPaid(const std::string& orderId, int64_t coins, int64_t payNumber);
    // The coins credited by the role's payments numbered above payTimes: those a client that has seen payTimes
    // payments has not been told of yet.
    int64_t coinsPaidAfter(int64_t rid, int64_t payTimes);

    bool putSocialAccount(const SocialAccountRow& row);
    std::optional<SocialAccountRow> socialAccount(const std::string& accountId);
    bool putPushBinding(int64_t rid, const std::string& bindId, const std::string& tokenHash,
                        const std::string& nickname);

private:
    bool exec(const char* sql);
    bool addOrderPaymentColumns();
    // Marks the running transaction failed when a statement did not succeed.
    bool check(bool ok);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    bool failed_ = false;
};

}  // namespace devserver
