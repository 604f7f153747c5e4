#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "store/AudioInfo.h"
#include "store/BadgeInfo.h"
#include "store/BadgeStoreInfo.h"
#include "store/CommonInfo.h"
#include "store/FriendList.h"
#include "store/LevelInfo.h"
#include "store/LevelStoreInfo.h"
#include "store/ProductInfo.h"
#include "store/PropInfo.h"
#include "store/PropStoreInfo.h"
#include "store/ScoreConfigInfo.h"
#include "store/TimeInfo.h"
#include "store/UserInfo.h"

namespace db {
class Database;
}
namespace engine {
class Array;
}

// The only way into the local store; static members only. initdb() opens the store once at start-up; every other
// operation except the audio questions and the user id needs it open. initdbInBackground() opens it the same way on
// a worker thread, the key's slow derivation included; the first operation that needs the store (the audio
// questions too) waits for it there, so none ever runs on a store still opening. Lists are autoreleased arrays of fresh
// autoreleased copies (empty, never null); a single read gives a fresh copy or null; a write inserts or updates
// the one row of the record's identity. Errors of the database propagate as db::Exception.
class DatabaseDao {
public:
    // The store's file in the data directory.
    static constexpr char kDatabaseName[] = "tovaMbz.db";

    DatabaseDao() = delete;

    static void initdb();
    static void initdbInBackground();
    // Whether an open begun in the background has not been waited for yet.
    static bool isOpening();
    // Waits for an open begun in the background (nothing to do when none is); shutdown calls it so no worker
    // outlives the host.
    static void waitUntilOpen();
    static void initData();
    static void initAudioData(bool sound, bool music);

    // Keeps the low 32 bits; getUserId gives them back sign-extended.
    static void setUserId(int64_t id);
    static int64_t getUserId();

    static engine::Array* getUserInfos();
    static UserInfo* getUserInfo(int64_t id);
    static void setUserInfo(UserInfo info);

    static engine::Array* getLevelStoreInfos();
    static LevelStoreInfo* getLevelStoreInfo(int32_t lid);
    static void setLevelStoreInfo(LevelStoreInfo info);

    static engine::Array* getLevelInfos();
    static LevelInfo* getLevelInfo(int32_t lid);
    static void setLevelInfo(LevelInfo info);

    static engine::Array* getProductInfos(int32_t type);
    static ProductInfo* getProductInfo(int32_t pid);
    static void setProductInfo(ProductInfo info);

    static engine::Array* getBadgeInfos();
    static BadgeInfo* getBadgeInfo(const std::string& bid);
    static void setBadgeInfo(BadgeInfo info);

    static engine::Array* getBadgeStoreInfos();
    static BadgeStoreInfo* getBadgeStoreInfo(const std::string& bid);
    static void setBadgeStoreInfo(BadgeStoreInfo info);

    static engine::Array* getPropInfos();
    static PropInfo* getPropInfo(int32_t propId);
    static void setPropInfo(PropInfo info);

    static engine::Array* getPropStoreInfos();
    static PropStoreInfo* getPropStoreInfo(int32_t goodId);
    static void setPropStoreInfo(PropStoreInfo info);

    static ScoreConfigInfo* getScoreConfigInfo(int32_t scid);
    static void setScoreConfigInfo(ScoreConfigInfo info);

    static AudioInfo* getAudioInfo();
    static void setAudioInfo(AudioInfo info);
    // True before initdb; false while the settings row is missing.
    static bool musicIsPlaying();
    static bool soundIsPlaying();

    static CommonInfo* getCommonInfo(const std::string& mkey);
    static void setCommonInfo(CommonInfo info);

    static TimeInfo* getTimeInfo(int64_t rid);
    static void setTimeInfo(TimeInfo info);

    static engine::Array* getFriendList();
    static engine::Array* getFriendListExcpetId(int64_t uid);
    static FriendList* getFriend(int64_t uid);
    static void setFriendList(FriendList info);

private:
    // The open store, waited for when it is still opening.
    static db::Database& store();

    static std::shared_ptr<db::Database> db_;
    static int32_t mUserId;
};
