#include "store/DatabaseDao.h"

#include <future>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "host/platform/GamePlatform.h"
#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "store/PlayerRecordGuard.h"
#include "store/RecordAccess.h"
#include "store/StoreFiles.h"
#include "store/StorePlatform.h"
#include "store/StoreTrouble.h"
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

// Created: ready, with the schema made just now
enum class Opened { Ready, Created, Unreadable, NoRoom, Failed };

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
        return Opened::Created;
    } catch (const db::DatabaseException& error) {
        engine::log("init database exception: %d, %d, %s", error.error(), error.extendedError(), error.what());
        if (error.error() == SQLITE_NOTADB || error.error() == SQLITE_CORRUPT) return Opened::Unreadable;
        if (error.error() == SQLITE_FULL || error.error() == SQLITE_IOERR) return Opened::NoRoom;
        return Opened::Failed;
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

// The version step and the settings, on the thread that starts the open: the version file and the device's key
// are the platform's.
db::DatabaseSettings prepareOpen() {
    const std::string fileName = GamePlatform::getDataPath() + DatabaseDao::kDatabaseName;
    const std::string version = ResourceMgr::getdbVersion();
    bool damaged = false;
    if (version != ResourceMgr::getdbVersionOld(&damaged)) {
        // A damaged record says nothing of the store's version: the store is kept aside, as an unreadable one is,
        // rather than deleted. Only a store of another release is discarded.
        if (damaged && FileUtil::exist(fileName)) {
            const std::string aside = StoreFiles::moveAside(fileName);
            if (aside.empty())
                engine::log("database kept in place: its version file is damaged and it cannot move");
            else
                engine::log("database moved to: %s (its version file is damaged)", aside.c_str());
        } else {
            StoreFiles::remove(fileName);
        }
        ResourceMgr::updatedbVersion(version);
    }
    db::DatabaseSettings settings;
    settings.fileName = fileName;
    settings.key = StorePlatform::storeKey();
    settings.flags = kOpenFlags;
    settings.foreignKeys = true;
    settings.journal = kJournalMode;
    return settings;
}

// Opening proper, on any thread: the first connection derives the key from the passphrase, which is slow on
// purpose. Touches nothing but the database file and the log.
std::shared_ptr<db::Database> openStore(const db::DatabaseSettings& settings) {
    const std::string& fileName = settings.fileName;
    auto database = std::make_shared<db::Database>(settings);
    Opened opened = openOrCreate(*database);
    if (opened != Opened::Ready && opened != Opened::Created) {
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
        // A full disk leaves no room for the log's shared index: held by this process alone, the store needs
        // none, and what it holds can still be read.
        if (opened == Opened::NoRoom) {
            db::DatabaseSettings alone = settings;
            alone.exclusiveLocking = true;
            database = std::make_shared<db::Database>(alone);
            opened = openOrCreate(*database);
            engine::log("database opened for this process alone: %s",
                        opened == Opened::Ready || opened == Opened::Created ? "ready" : "failed");
        }
    }
    if (opened == Opened::Ready || opened == Opened::Created) applyJournalMode(*database);
    // only a new store says so: an existing one opens without a word
    if (opened == Opened::Created) engine::log("create database: %s", fileName.c_str());
    return database;
}

// An open begun by initdbInBackground and not yet waited for; only the main thread looks at it.
std::future<std::shared_ptr<db::Database>>& pendingOpen() {
    static std::future<std::shared_ptr<db::Database>> pending;
    return pending;
}

}  // namespace

void DatabaseDao::initdb() {
    // A store opened before is closed first: closing its connections later could remove the new file's journal.
    waitUntilOpen();
    db_.reset();
    std::shared_ptr<db::Database> database = openStore(prepareOpen());
    playerGuard().clear();
    db_ = database;
}

void DatabaseDao::initdbInBackground() {
    waitUntilOpen();
    db_.reset();
    pendingOpen() = std::async(std::launch::async, openStore, prepareOpen());
}

bool DatabaseDao::isOpening() {
    return pendingOpen().valid();
}

void DatabaseDao::waitUntilOpen() {
    auto& pending = pendingOpen();
    if (!pending.valid()) return;
    std::shared_ptr<db::Database> database = pending.get();  // leaves it invalid
    playerGuard().clear();
    db_ = database;
}

db::Database& DatabaseDao::store() {
    waitUntilOpen();
    return *db_;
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
    return readAll<UserInfo>(store());
}

UserInfo* DatabaseDao::getUserInfo(int64_t id) {
    UserInfo row;
    if (!record_access::find(store(), id, row)) return nullptr;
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
        upsert(store(), info, [&] { playerGuard().refresh(info); });
    } catch (...) {
        playerGuard() = before;
        throw;
    }
}

engine::Array* DatabaseDao::getLevelStoreInfos() {
    return readAll<LevelStoreInfo>(store());
}

LevelStoreInfo* DatabaseDao::getLevelStoreInfo(int32_t lid) {
    return readOne<LevelStoreInfo>(store(), lid);
}

void DatabaseDao::setLevelStoreInfo(LevelStoreInfo info) {
    if (info.getStars() > kMaxStars) {
        endProgram();
        return;
    }
    upsert(store(), info);
}

engine::Array* DatabaseDao::getLevelInfos() {
    return readAll<LevelInfo>(store());
}

LevelInfo* DatabaseDao::getLevelInfo(int32_t lid) {
    return readOne<LevelInfo>(store(), lid);
}

void DatabaseDao::setLevelInfo(LevelInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getProductInfos(int32_t type) {
    return readAll<ProductInfo>(store(), db::tableOf<ProductInfo>().where("type", "=", type));
}

ProductInfo* DatabaseDao::getProductInfo(int32_t pid) {
    return readOne<ProductInfo>(store(), pid);
}

void DatabaseDao::setProductInfo(ProductInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getBadgeInfos() {
    return readAll<BadgeInfo>(store());
}

BadgeInfo* DatabaseDao::getBadgeInfo(const std::string& bid) {
    return readOne<BadgeInfo>(store(), bid);
}

void DatabaseDao::setBadgeInfo(BadgeInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getBadgeStoreInfos() {
    return readAll<BadgeStoreInfo>(store());
}

BadgeStoreInfo* DatabaseDao::getBadgeStoreInfo(const std::string& bid) {
    return readOne<BadgeStoreInfo>(store(), bid);
}

void DatabaseDao::setBadgeStoreInfo(BadgeStoreInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getPropInfos() {
    return readAll<PropInfo>(store());
}

PropInfo* DatabaseDao::getPropInfo(int32_t propId) {
    return readOne<PropInfo>(store(), propId);
}

void DatabaseDao::setPropInfo(PropInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getPropStoreInfos() {
    engine::Array* props = readAll<PropStoreInfo>(store());
    for (engine::Object* prop : *props) applySecurableCount(*static_cast<PropStoreInfo*>(prop));
    return props;
}

PropStoreInfo* DatabaseDao::getPropStoreInfo(int32_t goodId) {
    PropStoreInfo* prop = readOne<PropStoreInfo>(store(), goodId);
    if (prop) applySecurableCount(*prop);
    return prop;
}

void DatabaseDao::setPropStoreInfo(PropStoreInfo info) {
    upsert(store(), info,
           [&] { StorePlatform::setSecurableValue(propKey(info.getGoodId()), std::to_string(info.getCountNum())); });
}

ScoreConfigInfo* DatabaseDao::getScoreConfigInfo(int32_t scid) {
    return readOne<ScoreConfigInfo>(store(), scid);
}

void DatabaseDao::setScoreConfigInfo(ScoreConfigInfo info) {
    upsert(store(), info);
}

AudioInfo* DatabaseDao::getAudioInfo() {
    return readOne<AudioInfo>(store(), kAudioId);
}

void DatabaseDao::setAudioInfo(AudioInfo info) {
    upsert(store(), info);
}

// Asked by every screen as it starts its music or a sound: a store that cannot be read means silence, not a failed
// screen.
bool DatabaseDao::musicIsPlaying() {
    waitUntilOpen();
    if (!db_) return true;
    AudioInfo audio;
    bool found = false;
    StoreTrouble::guard("reading the sound switches", [&] { found = record_access::find(store(), kAudioId, audio); });
    return found && audio.getMusic();
}

bool DatabaseDao::soundIsPlaying() {
    waitUntilOpen();
    if (!db_) return true;
    AudioInfo audio;
    bool found = false;
    StoreTrouble::guard("reading the sound switches", [&] { found = record_access::find(store(), kAudioId, audio); });
    return found && audio.getSound();
}

CommonInfo* DatabaseDao::getCommonInfo(const std::string& mkey) {
    return readOne<CommonInfo>(store(), mkey);
}

void DatabaseDao::setCommonInfo(CommonInfo info) {
    upsert(store(), info);
}

TimeInfo* DatabaseDao::getTimeInfo(int64_t rid) {
    return readOne<TimeInfo>(store(), rid);
}

void DatabaseDao::setTimeInfo(TimeInfo info) {
    upsert(store(), info);
}

engine::Array* DatabaseDao::getFriendList() {
    return readAll<FriendList>(store());
}

engine::Array* DatabaseDao::getFriendListExcpetId(int64_t uid) {
    return readAll<FriendList>(store(), db::tableOf<FriendList>().where("uid", "!=", uid));
}

FriendList* DatabaseDao::getFriend(int64_t uid) {
    return readOne<FriendList>(store(), uid);
}

void DatabaseDao::setFriendList(FriendList info) {
    upsert(store(), info);
}
