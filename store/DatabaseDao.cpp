#include "store/DatabaseDao.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "host/platform/GamePlatform.h"
#include "resources/ResourceMgr.h"
#include "store/PlayerRecordGuard.h"
#include "store/RecordAccess.h"
#include "store/StoreFiles.h"
#include "store/StorePlatform.h"
#include "store/Table.h"
#include "store/db/Exception.h"
#include "store/db/Sqlite.h"

std::shared_ptr<db::Database> DatabaseDao::db_;
int32_t DatabaseDao::mUserId = 0;

using record_access::readAll;
using record_access::readOne;
using record_access::upsert;

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
constexpr db::JournalMode kJournalMode = db::JournalMode::Wal;
constexpr int kMaxLife = 5;
constexpr int kMaxStars = 3;
constexpr int kAudioId = 1;

PlayerRecordGuard& playerGuard() {
    static PlayerRecordGuard guard;
    return guard;
}

// The current call returns normally; the director shuts the engine down at its next frame.
void endProgram() {
    engine::Director::shared()->end();
}

std::string propKey(int32_t goodId) {
    return "prop" + std::to_string(goodId);
}

// A stored count that the securable storage holds a value for is replaced by that value.
void applySecurableCount(PropStoreInfo& prop) {
    const std::string value = StorePlatform::securableValue(propKey(prop.getGoodId()));
    if (!value.empty()) prop.setCountNum(static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
}

enum class Opened { Ready, Unreadable, Failed };

// Uses an existing database whose pages are sound, or creates the schema in a new one. A file that is not a
// database under this key (another key, or not a database at all) and one with a damaged page are reported as
// unreadable: a damaged page would otherwise fail every later read or write of it, at every start.
Opened openOrCreate(db::Database& database) {
    try {
        // immediate: it may create the schema, and another process may be opening the same new file
        db::Transaction transaction(database, db::Begin::Immediate);
        if (!Table::query(transaction).empty()) {
            const std::vector<std::string> problems = transaction.checkPages();
            if (problems.empty()) return Opened::Ready;
            engine::log("database check failed: %s (%zu problems)", problems.front().c_str(), problems.size());
            return Opened::Unreadable;
        }
        try {
            std::shared_ptr<db::Connection> connection = database.connection();
            connection->execute("PRAGMA foreign_keys=OFF");
            schema::create(transaction);
            transaction.commit();
            connection->execute("PRAGMA foreign_keys=ON");
        } catch (const db::Exception& error) {
            engine::log("odb::exception: %s", error.what());
        }
        return Opened::Ready;
    } catch (const db::DatabaseException& error) {
        engine::log("init database exception: %d, %d, %s", error.error(), error.extendedError(), error.what());
        const bool unreadable = error.error() == SQLITE_NOTADB || error.error() == SQLITE_CORRUPT;
        return unreadable ? Opened::Unreadable : Opened::Failed;
    }
}

// The journal mode is kept in the file, so it is set once the store is open and no transaction holds it.
void applyJournalMode(db::Database& database) {
    if (kJournalMode != db::JournalMode::Wal) return;
    try {
        database.connection()->execute("PRAGMA journal_mode=WAL");
    } catch (const db::Exception& error) {
        engine::log("odb::exception: %s", error.what());
    }
}

}  // namespace

void DatabaseDao::initdb() {
    // A store opened before is closed first: closing its connections later could remove the new file's journal.
    db_.reset();
    const std::string fileName = GamePlatform::getDataPath() + kDatabaseName;
    const std::string version = ResourceMgr::getdbVersion();
    if (version != ResourceMgr::getdbVersionOld()) {
        StoreFiles::remove(fileName);
        ResourceMgr::updatedbVersion(version);
    }

    db::DatabaseSettings settings;
    settings.fileName = fileName;
    settings.key = StorePlatform::storeKey();
    settings.flags = kOpenFlags;
    settings.foreignKeys = true;
    settings.journal = kJournalMode;
    auto database = std::make_shared<db::Database>(settings);
    Opened opened = openOrCreate(*database);
    if (opened != Opened::Ready) {
        // Discarded with its connections, so the file is free to move.
        database = std::make_shared<db::Database>(settings);
        // An unreadable file is kept under another name (nothing is deleted) and a fresh store takes its place.
        if (opened == Opened::Unreadable) {
            const std::string aside = StoreFiles::moveAside(fileName);
            if (!aside.empty()) {
                engine::log("unreadable database moved to: %s", aside.c_str());
                opened = openOrCreate(*database);
            }
        }
    }
    if (opened == Opened::Ready) applyJournalMode(*database);
    engine::log("create database: %s", fileName.c_str());
    playerGuard().clear();
    db_ = database;
}

void DatabaseDao::initData() {
    for (int n = 1; n <= 25; ++n) {
        BadgeInfo badge;
        badge.setBid("huizhang_" + std::to_string(n));
        badge.setLevel(6);
        badge.setResource(std::string("huizhang_big_") + (n % 2 == 1 ? "1" : "2") + ".png");
        setBadgeInfo(badge);
    }
}

void DatabaseDao::initAudioData(bool sound, bool music) {
    AudioInfo audio;
    audio.setAid(kAudioId);
    audio.setSound(sound);
    audio.setMusic(music);
    setAudioInfo(audio);
}

void DatabaseDao::setUserId(int64_t id) {
    mUserId = static_cast<int32_t>(static_cast<uint32_t>(id));
}

int64_t DatabaseDao::getUserId() {
    return mUserId;
}

engine::Array* DatabaseDao::getUserInfos() {
    return readAll<UserInfo>(*db_);
}

UserInfo* DatabaseDao::getUserInfo(int64_t id) {
    UserInfo row;
    if (!record_access::find(*db_, id, row)) return nullptr;
    if (!playerGuard().verify(row)) endProgram();
    return record_access::copyOf(row);
}

void DatabaseDao::setUserInfo(UserInfo info) {
    if (info.getLife() > kMaxLife) {
        endProgram();
        return;
    }
    // A write that does not commit must not leave its seal behind, or the old row would read as tampered.
    const PlayerRecordGuard before = playerGuard();
    try {
        upsert(*db_, info, [&] { playerGuard().refresh(info); });
    } catch (...) {
        playerGuard() = before;
        throw;
    }
}

engine::Array* DatabaseDao::getLevelStoreInfos() {
    return readAll<LevelStoreInfo>(*db_);
}

LevelStoreInfo* DatabaseDao::getLevelStoreInfo(int32_t lid) {
    return readOne<LevelStoreInfo>(*db_, lid);
}

void DatabaseDao::setLevelStoreInfo(LevelStoreInfo info) {
    if (info.getStars() > kMaxStars) {
        endProgram();
        return;
    }
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getLevelInfos() {
    return readAll<LevelInfo>(*db_);
}

LevelInfo* DatabaseDao::getLevelInfo(int32_t lid) {
    return readOne<LevelInfo>(*db_, lid);
}

void DatabaseDao::setLevelInfo(LevelInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getProductInfos(int32_t type) {
    return readAll<ProductInfo>(*db_, db::tableOf<ProductInfo>().where("type", "=", type));
}

ProductInfo* DatabaseDao::getProductInfo(int32_t pid) {
    return readOne<ProductInfo>(*db_, pid);
}

void DatabaseDao::setProductInfo(ProductInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getBadgeInfos() {
    return readAll<BadgeInfo>(*db_);
}

BadgeInfo* DatabaseDao::getBadgeInfo(const std::string& bid) {
    return readOne<BadgeInfo>(*db_, bid);
}

void DatabaseDao::setBadgeInfo(BadgeInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getBadgeStoreInfos() {
    return readAll<BadgeStoreInfo>(*db_);
}

BadgeStoreInfo* DatabaseDao::getBadgeStoreInfo(const std::string& bid) {
    return readOne<BadgeStoreInfo>(*db_, bid);
}

void DatabaseDao::setBadgeStoreInfo(BadgeStoreInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getPropInfos() {
    return readAll<PropInfo>(*db_);
}

PropInfo* DatabaseDao::getPropInfo(int32_t propId) {
    return readOne<PropInfo>(*db_, propId);
}

void DatabaseDao::setPropInfo(PropInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getPropStoreInfos() {
    engine::Array* props = readAll<PropStoreInfo>(*db_);
    for (engine::Object* prop : *props) applySecurableCount(*static_cast<PropStoreInfo*>(prop));
    return props;
}

PropStoreInfo* DatabaseDao::getPropStoreInfo(int32_t goodId) {
    PropStoreInfo* prop = readOne<PropStoreInfo>(*db_, goodId);
    if (prop) applySecurableCount(*prop);
    return prop;
}

void DatabaseDao::setPropStoreInfo(PropStoreInfo info) {
    upsert(*db_, info, [&] {
        StorePlatform::setSecurableValue(propKey(info.getGoodId()), std::to_string(info.getCountNum()));
    });
}

ScoreConfigInfo* DatabaseDao::getScoreConfigInfo(int32_t scid) {
    return readOne<ScoreConfigInfo>(*db_, scid);
}

void DatabaseDao::setScoreConfigInfo(ScoreConfigInfo info) {
    upsert(*db_, info);
}

AudioInfo* DatabaseDao::getAudioInfo() {
    return readOne<AudioInfo>(*db_, kAudioId);
}

void DatabaseDao::setAudioInfo(AudioInfo info) {
    upsert(*db_, info);
}

bool DatabaseDao::musicIsPlaying() {
    if (!db_) return true;
    AudioInfo audio;
    return record_access::find(*db_, kAudioId, audio) && audio.getMusic();
}

bool DatabaseDao::soundIsPlaying() {
    if (!db_) return true;
    AudioInfo audio;
    return record_access::find(*db_, kAudioId, audio) && audio.getSound();
}

CommonInfo* DatabaseDao::getCommonInfo(const std::string& mkey) {
    return readOne<CommonInfo>(*db_, mkey);
}

void DatabaseDao::setCommonInfo(CommonInfo info) {
    upsert(*db_, info);
}

TimeInfo* DatabaseDao::getTimeInfo(int64_t rid) {
    return readOne<TimeInfo>(*db_, rid);
}

void DatabaseDao::setTimeInfo(TimeInfo info) {
    upsert(*db_, info);
}

engine::Array* DatabaseDao::getFriendList() {
    return readAll<FriendList>(*db_);
}

engine::Array* DatabaseDao::getFriendListExcpetId(int64_t uid) {
    return readAll<FriendList>(*db_, db::tableOf<FriendList>().where("uid", "!=", uid));
}

FriendList* DatabaseDao::getFriend(int64_t uid) {
    return readOne<FriendList>(*db_, uid);
}

void DatabaseDao::setFriendList(FriendList info) {
    upsert(*db_, info);
}
