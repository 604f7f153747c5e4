/*
 * Tests DatabaseDao against a real store file: records go in through its static calls and come
 * back through them, or through a second connection opened with the same key. A further initdb in
 * the same test plays the part of the next program start, which keeps, replaces or moves aside the
 * file it finds. Besides the rows, the tests check the log lines, the files next to the store and
 * whether the program was asked to end. The guard that seals player records is also tested alone,
 * without a store.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "StandInPlatform.h"
#include "StoreFixture.h"
#include "store/PlayerRecordGuard.h"
#include "store/Schema.h"
#include "store/StoreFiles.h"
#include "store/db/Transaction.h"

namespace {

class Dao : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The map is static and outlives a test; a prop count left in it would override the one
        // the next test writes.
        StandInPlatform::securable.clear();
    }

    // Life is a parameter because it has a write limit: 5 is stored, 6 is refused and ends the
    // program. The other values are fixed and harmless to that limit.
    static UserInfo user(int64_t id, int life, int coin = 10) {
        UserInfo info;
        info.setId(id);
        info.setNickname("player");
        info.setLife(life);
        info.setCoin(coin);
        info.setMoney(1.5);
        return info;
    }
    // Stars have an upper write limit of 3, so a test that only needs a row must stay at or below
    // it.
    static LevelStoreInfo level(int lid, int stars, int score = 100) {
        LevelStoreInfo info;
        info.setLid(lid);
        info.setStars(stars);
        info.setScore(score);
        return info;
    }
    // The nickname follows from the uid, 1 giving "f1", so a test can tell a stored row from a
    // changed copy.
    static FriendList friendOf(int64_t uid) {
        FriendList info;
        info.setUid(uid);
        info.setNickName("f" + std::to_string(uid));
        return info;
    }

    // Turns a result array into typed pointers. The cast is unchecked, so R must be the record
    // type the call returns. A null array fails the test but gives an empty vector, so an empty
    // table has to answer with an empty array and not with null. The vector owns nothing.
    template <class R>
    static std::vector<R*> all(engine::Array* array) {
        EXPECT_NE(array, nullptr);
        std::vector<R*> rows;
        if (array) {
            for (engine::Object* object : *array) rows.push_back(static_cast<R*>(object));
        }
        return rows;
    }

    // Whether two records hold the same value in every column (NaN equal to NaN).
    template <class R>
    static bool sameFields(const R& a, const R& b) {
        // The columns come from the table mapping, so a newly mapped column is compared without a
        // change here, while a field that has no column is not compared at all.
        for (const auto& column : db::tableOf<R>().columns()) {
            const db::Value x = column.value(a), y = column.value(b);
            if (x == y) continue;
            // NaN is not equal to itself, so two NaN values fail the test above and need this
            // second look.
            if (std::holds_alternative<double>(x) && std::isnan(std::get<double>(x)) &&
                std::isnan(std::get<double>(y))) {
                continue;
            }
            return false;
        }
        return true;
    }

    // Reads the table list over a connection of its own, so the answer comes from the file and not
    // from the DAO. Without the create flag a missing store is an error here and is not made anew.
    std::vector<std::string> tablesInFile() const {
        std::vector<std::string> names;
        db::Database database(storePath(), StandInPlatform::key, SQLITE_OPEN_READWRITE);
        db::Connection::Lease statement =
            database.connection()->statement("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
        while (statement->step()) names.push_back(statement->textColumn(0));
        return names;
    }
};

TEST_F(Dao, StartUpKeepsTheStoreOnlyWhenTheRecordedVersionIsTheBuiltInOne) {
    struct Case {
        const char* name;
        std::optional<std::string> versionFile;  // nullopt: no file
        bool keeps;
        const char* logLine;      // nullptr: none expected
        bool movedAside = false;  // a damaged record: the store is kept under another name, never deleted
    };
    // 1,000 brackets in an object: one level past the parser's depth
    const std::string nested = R"({"version":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
    // The version has to match as text: "1.2.0" counts as another version although it begins with
    // "1.2". A readable but different version drops the old store; a record that cannot be
    // understood moves it aside. The log tells text that does not parse from JSON that parses but
    // has no string under "version", so a number 1.2 is "not validate".
    const Case cases[] = {
        {"no version file", std::nullopt, false, nullptr},
        {"same version", R"({"version":"1.2"})", true, nullptr},
        {"other version", R"({"version":"1.1"})", false, nullptr},
        {"longer version", R"({"version":"1.2.0"})", false, nullptr},
        {"not JSON", "version 1.2", false, "DBFile not parse.", true},
        {"nested 1,000 deep", nested, false, "DBFile not parse.", true},
        {"truncated", R"({"version":"1.)", false, "DBFile not parse.", true},
        {"empty", "", false, "DBFile not parse.", true},
        {"an array", R"(["1.2"])", false, "DBFile not validate.", true},
        {"no version member", R"({"ver":"1.2"})", false, "DBFile not validate.", true},
        {"null version", R"({"version":null})", false, "DBFile not validate.", true},
        {"number version", R"({"version":1.2})", false, "DBFile not validate.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseDao::initdb();
        // This row marks the store: after the second start it is found only if the same file was
        // kept.
        DatabaseDao::setLevelStoreInfo(level(1, 2));
        std::filesystem::remove(versionPath());
        if (c.versionFile) write(versionPath(), *c.versionFile);
        // The first start may have logged the creation of the store, which would be taken for the
        // second start's line below.
        logLines.clear();

        DatabaseDao::initdb();
        EXPECT_EQ(DatabaseDao::getLevelStoreInfo(1) != nullptr, c.keeps);
        // A kept version file stays byte for byte as the case wrote it, without a line end, while
        // a rewritten one ends in two. The comparison therefore also shows whether the file was
        // written again.
        EXPECT_EQ(read(versionPath()), c.keeps ? *c.versionFile : "{\"version\":\"1.2\"}\n\n");
        EXPECT_EQ(loggedPrefix("DBFile"), c.logLine != nullptr);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
        // only a store made anew says it was created
        EXPECT_EQ(logged("create database: " + storePath()), !c.keeps);
        EXPECT_EQ(tablesInFile().size(), 13u);
        const std::string aside = storePath() + ".unreadable-1";
        EXPECT_EQ(std::filesystem::exists(aside), c.movedAside);
        if (c.movedAside) {
            // The store moved aside still opens with the same key and holds the marker row, so the
            // data could be recovered.
            db::Database kept(aside, StandInPlatform::key, SQLITE_OPEN_READWRITE);
            db::Connection::Lease statement = kept.connection()->statement("SELECT count(*) FROM LevelStoreInfo");
            ASSERT_TRUE(statement->step());
            EXPECT_EQ(statement->textColumn(0), "1");
        }
        EXPECT_FALSE(std::filesystem::exists(versionPath() + ".tmp"));
        // The next round expects the number 1 again, so the name must be free. Opening the moved
        // store above may have left SQLite's side files, which go with it.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(aside + suffix);
    }
}

TEST_F(Dao, FirstStartCreatesExactlyTheThirteenTables) {
    DatabaseDao::initdb();
    // The names are sorted because tablesInFile returns them ordered by name.
    std::vector<std::string> expected = schema::tableNames();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tablesInFile(), expected);
    // The check above compares the file with the schema's own list, so a table dropped from that
    // list would pass it; the fixed number catches this.
    EXPECT_EQ(expected.size(), 13u);
    EXPECT_FALSE(loggedPrefix("odb::exception"));
    EXPECT_FALSE(loggedPrefix("init database exception"));
}

TEST_F(Dao, EveryRecordReadsBackFieldByField) {
    DatabaseDao::initdb();
    // Each record is filled with values at the edges of its types: negative ids, zero, the
    // smallest 64-bit integer and text outside ASCII. A column that is narrowed, left out or
    // swapped with another shows up as a difference.
    UserInfo u = user(-7, 0, -3);
    u.setStatus(106), u.setArea("杭州"), u.setMoney(0), u.setPayTimes(-1), u.setUpdateTime(INT64_MIN);
    DatabaseDao::setUserInfo(u);
    EXPECT_TRUE(sameFields(*DatabaseDao::getUserInfo(-7), u));

    LevelInfo l;
    // The length 3 keeps the zero byte inside the string; text that was bound or read only up to
    // its first zero would come back as "a".
    l.setLid(4), l.setType(-2), l.setInitKills("1,2"), l.setInitBadges(std::string("a\0b", 3)), l.setCid(9);
    DatabaseDao::setLevelInfo(l);
    EXPECT_TRUE(sameFields(*DatabaseDao::getLevelInfo(4), l));

    ProductInfo p;
    p.setPid(3), p.setType(2), p.setPrice(-0.25), p.setNum(1);
    DatabaseDao::setProductInfo(p);
    EXPECT_TRUE(sameFields(*DatabaseDao::getProductInfo(3), p));

    ScoreConfigInfo s;
    s.setScid(5), s.setCfg("{}"), s.setDoublehit("x"), s.setQueen(0.1f), s.setDoubleTime(-4);
    DatabaseDao::setScoreConfigInfo(s);
    EXPECT_EQ(DatabaseDao::getScoreConfigInfo(5)->getQueen(), 0.1f);  // the 32-bit value, not 0.1
    EXPECT_TRUE(sameFields(*DatabaseDao::getScoreConfigInfo(5), s));

    PropInfo pi;
    pi.setPropId(8), pi.setName("hammer"), pi.setPrice(0);
    DatabaseDao::setPropInfo(pi);
    EXPECT_TRUE(sameFields(*DatabaseDao::getPropInfo(8), pi));

    TimeInfo t;
    t.setRid(-7), t.setUpdateTime(1700000000000);
    DatabaseDao::setTimeInfo(t);
    EXPECT_TRUE(sameFields(*DatabaseDao::getTimeInfo(-7), t));

    CommonInfo c;
    c.setMkey("k"), c.setMvalue("v");
    DatabaseDao::setCommonInfo(c);
    EXPECT_TRUE(sameFields(*DatabaseDao::getCommonInfo("k"), c));

    BadgeStoreInfo bs;
    bs.setBid("huizhang_1"), bs.setCount(2), bs.setUpdateTime(3);
    DatabaseDao::setBadgeStoreInfo(bs);
    EXPECT_TRUE(sameFields(*DatabaseDao::getBadgeStoreInfo("huizhang_1"), bs));

    FriendList f = friendOf(1);
    f.setFigureUrl("http://127.0.0.1/a.png"), f.setLevel(-1);
    DatabaseDao::setFriendList(f);
    EXPECT_TRUE(sameFields(*DatabaseDao::getFriend(1), f));

    // Text keys compare byte for byte.
    BadgeInfo lower, upper;
    lower.setBid("huizhang_a"), upper.setBid("HUIZHANG_A"), upper.setLevel(2);
    DatabaseDao::setBadgeInfo(lower);
    DatabaseDao::setBadgeInfo(upper);
    // The ids differ in case alone. Were case ignored, the second write would replace the first
    // and leave one row.
    EXPECT_EQ(all<BadgeInfo>(DatabaseDao::getBadgeInfos()).size(), 2u);
    EXPECT_EQ(DatabaseDao::getBadgeInfo("HUIZHANG_A")->getLevel(), 2);
    EXPECT_EQ(DatabaseDao::getBadgeInfo("Huizhang_a"), nullptr);
}

TEST_F(Dao, NullColumnsWrittenByAnotherProgramReadAsNanZeroOrEmpty) {
    DatabaseDao::initdb();
    // tables as a program without the NOT NULL rules would make them
    sql(R"(DROP TABLE "ProductInfo"; CREATE TABLE "ProductInfo" ("pid" INTEGER PRIMARY KEY, "type" INTEGER,
           "price" REAL, "num" INTEGER); INSERT INTO "ProductInfo" VALUES (1, NULL, NULL, NULL);
           DROP TABLE "CommonInfo"; CREATE TABLE "CommonInfo" ("mkey" TEXT PRIMARY KEY, "mvalue" TEXT);
           INSERT INTO "CommonInfo" VALUES ('k', NULL);)",
        StandInPlatform::key);
    ProductInfo* product = DatabaseDao::getProductInfo(1);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->getType(), 0);
    // A missing price stays distinguishable from a price of 0, whereas a missing integer reads as
    // a plain 0.
    EXPECT_TRUE(std::isnan(product->getPrice()));
    EXPECT_EQ(product->getNum(), 0);
    EXPECT_EQ(DatabaseDao::getCommonInfo("k")->getMvalue(), "");
}

TEST_F(Dao, WriteLimitsRefuseTheRecordAndEndTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<bool()> written;
        bool ends;
    };
    // Rows survive from round to round, since initdb keeps a store of the same version. Each case
    // therefore uses an id of its own within its table, or an earlier row would pass for a written
    // one. Only the upper limit is enforced: -1 stars are stored.
    const Case cases[] = {
        {"life 5", [] { DatabaseDao::setUserInfo(user(1, 5)); }, [] { return DatabaseDao::getUserInfo(1); }, false},
        {"life 6", [] { DatabaseDao::setUserInfo(user(2, 6)); }, [] { return DatabaseDao::getUserInfo(2); }, true},
        {"stars 3", [] { DatabaseDao::setLevelStoreInfo(level(1, 3)); },
         [] { return DatabaseDao::getLevelStoreInfo(1); }, false},
        {"stars 4", [] { DatabaseDao::setLevelStoreInfo(level(2, 4)); },
         [] { return DatabaseDao::getLevelStoreInfo(2); }, true},
        {"stars -1", [] { DatabaseDao::setLevelStoreInfo(level(3, -1)); },
         [] { return DatabaseDao::getLevelStoreInfo(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseDao::initdb();
        c.write();
        EXPECT_FALSE(engine::Director::shared()->isEnded());  // the call itself returns normally
        // A refused record is not clamped to the limit; no row is written at all.
        EXPECT_EQ(c.written(), !c.ends);
        EXPECT_EQ(programEnded(), c.ends);
        // Clears the ended state, since the next round begins by expecting a director that has not
        // ended.
        engine::Director::shared()->purge();
    }
}

TEST_F(Dao, WritingOneIdentityTwiceLeavesOneRowWithTheSecondValues) {
    DatabaseDao::initdb();
    DatabaseDao::setLevelStoreInfo(level(1, 1, 10));
    DatabaseDao::setLevelStoreInfo(level(2, 1, 20));
    // The second write for level 1 replaces the whole row, so stars go from 1 to 3 and score from
    // 10 to 30, and level 2 keeps its 20.
    DatabaseDao::setLevelStoreInfo(level(1, 3, 30));
    std::vector<LevelStoreInfo*> rows = all<LevelStoreInfo>(DatabaseDao::getLevelStoreInfos());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(1)->getScore(), 30);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(1)->getStars(), 3);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(2)->getScore(), 20);
}

TEST_F(Dao, ReadsGiveFreshCopiesAndEmptyArrays) {
    DatabaseDao::initdb();
    // No rows gives an empty array; the helper would fail the test on null.
    EXPECT_EQ(all<FriendList>(DatabaseDao::getFriendList()).size(), 0u);
    for (int64_t uid : {1, 2, 3}) DatabaseDao::setFriendList(friendOf(uid));
    ProductInfo p;
    p.setPid(1), p.setType(1);
    DatabaseDao::setProductInfo(p);
    p.setPid(2), p.setType(2);
    DatabaseDao::setProductInfo(p);

    std::vector<int64_t> uids;
    // Leaving out 2 from 1, 2 and 3 gives 1 and 3, in that order. An id that no row has, such as
    // 99, leaves out nothing.
    for (FriendList* f : all<FriendList>(DatabaseDao::getFriendListExcpetId(2))) uids.push_back(f->getUid());
    EXPECT_EQ(uids, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(all<FriendList>(DatabaseDao::getFriendListExcpetId(99)).size(), 3u);
    EXPECT_EQ(all<ProductInfo>(DatabaseDao::getProductInfos(2)).size(), 1u);
    EXPECT_EQ(all<ProductInfo>(DatabaseDao::getProductInfos(5)).size(), 0u);

    // A returned record is a copy: changing it does not touch the store until it is written again.
    // The first copy is still in the autorelease pool, so the second read cannot reuse its address
    // and the pointers must differ.
    FriendList* first = DatabaseDao::getFriend(1);
    first->setNickName("changed");
    EXPECT_NE(DatabaseDao::getFriend(1), first);
    EXPECT_EQ(DatabaseDao::getFriend(1)->getNickName(), "f1");
    EXPECT_TRUE(engine::AutoreleasePool::shared().contains(first));
    EXPECT_EQ(DatabaseDao::getFriend(4), nullptr);
}

TEST_F(Dao, AudioAnswersFollowTheSettingsRow) {
    DatabaseDao::initdb();
    // Without a settings row both answers are false.
    EXPECT_FALSE(DatabaseDao::musicIsPlaying());
    EXPECT_FALSE(DatabaseDao::soundIsPlaying());
    EXPECT_EQ(DatabaseDao::getAudioInfo(), nullptr);
    // The first argument is sound and the second is music. The two calls use opposite values, so
    // swapped arguments or columns would show.
    DatabaseDao::initAudioData(true, false);
    EXPECT_TRUE(DatabaseDao::soundIsPlaying());
    EXPECT_FALSE(DatabaseDao::musicIsPlaying());
    DatabaseDao::initAudioData(false, true);
    EXPECT_FALSE(DatabaseDao::soundIsPlaying());
    EXPECT_TRUE(DatabaseDao::musicIsPlaying());
    // The second call overwrote the settings row, which keeps the id 1.
    EXPECT_EQ(DatabaseDao::getAudioInfo()->getAid(), 1);
}

// A store opened on a worker thread: the first call of any kind waits for it and finds what a start that waits
// would have opened (an open store without a settings row, rows of an earlier start); a file it cannot read takes
// the same path as there.
TEST_F(Dao, StoreOpenedInTheBackgroundIsWaitedForByTheFirstCall) {
    DatabaseDao::initdbInBackground();
    EXPECT_FALSE(DatabaseDao::musicIsPlaying());  // true would mean no store yet
    EXPECT_TRUE(logged("create database: " + storePath()));
    DatabaseDao::setLevelStoreInfo(level(7, 2));

    DatabaseDao::initdbInBackground();  // the next start
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(7)->getStars(), 2);

    // Only the store is replaced; the version record stays and still matches, so the next start
    // tries to open these 4096 bytes and does not simply drop them.
    StoreFiles::remove(storePath());
    write(storePath(), std::string(4096, 'x'));
    DatabaseDao::initdbInBackground();
    // This call waits for the worker, so the log and the new store are checked only after it.
    DatabaseDao::setLevelStoreInfo(level(8, 1));
    EXPECT_TRUE(logged("unreadable database moved to: " + storePath() + ".unreadable-1"));
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(8)->getStars(), 1);
    // Level 7 was in the removed store, so finding it here would mean that old data had survived.
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(7), nullptr);
}

TEST_F(Dao, UserIdKeepsItsLow32Bits) {
    // The kept half is read as a signed number: 4294967297 leaves 1, and 4294967295 has all 32 low
    // bits set and so becomes -1. Values that fit, such as -5, pass unchanged.
    const std::pair<int64_t, int64_t> cases[] = {
        {(int64_t{1} << 32) + 1, 1}, {(int64_t{1} << 32) - 1, -1}, {-5, -5}, {INT32_MAX, INT32_MAX}};
    for (auto [given, kept] : cases) {
        DatabaseDao::setUserId(given);
        EXPECT_EQ(DatabaseDao::getUserId(), kept) << given;
    }
}

TEST_F(Dao, PropCountsAreMirroredToSecurableStorageWhichOverridesThem) {
    DatabaseDao::initdb();
    PropStoreInfo prop;
    prop.setGoodId(12), prop.setCountNum(3);
    DatabaseDao::setPropStoreInfo(prop);
    EXPECT_EQ(StandInPlatform::securable["prop12"], "3");

    // The database holds 3 throughout, and only an empty stored text falls back to it. Otherwise
    // the leading number counts: blanks before it are skipped, text after it is ignored, and text
    // without a number gives 0, not 3. Negative counts are taken as they are.
    const std::pair<const char*, int> cases[] = {{"7", 7}, {"", 3}, {"  9 props", 9}, {"many", 0}, {"-2", -2}};
    for (auto [stored, count] : cases) {
        StandInPlatform::securable["prop12"] = stored;
        EXPECT_EQ(DatabaseDao::getPropStoreInfo(12)->getCountNum(), count) << stored;
        // The list has to apply the same override as the single read, or a prop would show two
        // different counts.
        EXPECT_EQ(all<PropStoreInfo>(DatabaseDao::getPropStoreInfos()).front()->getCountNum(), count) << stored;
    }
}

TEST_F(Dao, DefaultBadgeCatalogueIsTwentyFiveRowsWhateverTimesItIsWritten) {
    DatabaseDao::initdb();
    BadgeInfo other;
    other.setBid("server_badge");
    DatabaseDao::setBadgeInfo(other);
    DatabaseDao::initData();
    // The second write has to replace the 25 rows, not add to them, and must leave the foreign
    // badge alone: 25 and 1 make 26.
    DatabaseDao::initData();
    EXPECT_EQ(all<BadgeInfo>(DatabaseDao::getBadgeInfos()).size(), 26u);
    EXPECT_EQ(DatabaseDao::getBadgeInfo("huizhang_1")->getResource(), "huizhang_big_1.png");
    EXPECT_EQ(DatabaseDao::getBadgeInfo("huizhang_2")->getResource(), "huizhang_big_2.png");
    EXPECT_EQ(DatabaseDao::getBadgeInfo("huizhang_25")->getLevel(), 6);
    EXPECT_EQ(DatabaseDao::getBadgeInfo("huizhang_26"), nullptr);
}

TEST_F(Dao, TamperCheckPassesLegitimateFlows) {
    DatabaseDao::initdb();
    UserInfo a = user(1, 5), b = user(2, 3);
    // Negative zero and NaN are the awkward values for a seal: the first equals 0.0 but has other
    // bits, the second does not equal itself. The record read back must still match the seal made
    // when it was written.
    b.setMoney(-0.0);
    DatabaseDao::setUserInfo(a);
    DatabaseDao::setUserInfo(b);
    a.setCoin(99), a.setMoney(std::nan(""));
    DatabaseDao::setUserInfo(a);
    EXPECT_EQ(DatabaseDao::getUserInfo(1)->getCoin(), 99);
    EXPECT_NE(DatabaseDao::getUserInfo(2), nullptr);
    DatabaseDao::initdb();  // as after a restart: the rows were sealed by another run
    EXPECT_NE(DatabaseDao::getUserInfo(1), nullptr);
    // A legitimate rewrite after the restart has to renew the seal, or the next read would take
    // the new life for a change from outside.
    DatabaseDao::setUserInfo(user(2, 1));
    EXPECT_EQ(DatabaseDao::getUserInfo(2)->getLife(), 1);
    EXPECT_EQ(all<UserInfo>(DatabaseDao::getUserInfos()).size(), 2u);
    EXPECT_FALSE(programEnded());
}

TEST_F(Dao, TamperCheckEndsTheProgramWhenTheRowChangesBehindTheStore) {
    DatabaseDao::initdb();
    DatabaseDao::setUserInfo(user(1, 2));
    DatabaseDao::setUserInfo(user(2, 2));
    // This write goes past the DAO, so the seal is not renewed. A life of 5 is within the write
    // limit, which means only the seal can notice the change from 2.
    sql(R"(UPDATE "UserInfo" SET "life"=5 WHERE "id"=1)", StandInPlatform::key);
    // The check covers the record being read, so an untouched role passes while another one has
    // been changed.
    EXPECT_EQ(DatabaseDao::getUserInfo(2)->getLife(), 2);
    EXPECT_FALSE(programEnded());
    UserInfo* tampered = DatabaseDao::getUserInfo(1);
    ASSERT_NE(tampered, nullptr);  // still handed out
    EXPECT_EQ(tampered->getLife(), 5);
    EXPECT_TRUE(programEnded());
}

// The guard's own state, reached as a memory editor would reach it.
class EditableGuard : public PlayerRecordGuard {
public:
    // Changes the lowest bit of the seal's first element, the smallest edit possible. The id must
    // have been through refresh before, because at throws for one that has no seal.
    void flipSealBit(int64_t id) { m_seals.at(id)[0] ^= 1; }
};

TEST(PlayerRecordGuardState, AnEditedSealFailsAndOtherRolesStillPass) {
    EditableGuard guard;
    UserInfo a, b;
    a.setId(1), a.setLife(3), b.setId(2);
    guard.refresh(a);
    guard.refresh(b);
    // Shows that the seal was good before the edit, so the failure below can come only from the
    // flipped bit.
    EXPECT_TRUE(guard.verify(a));
    guard.flipSealBit(1);
    EXPECT_FALSE(guard.verify(a));
    EXPECT_TRUE(guard.verify(b));
}

TEST_F(Dao, UnreadableOrDamagedStoreIsMovedAsideAndAFreshOneWorks) {
    // SQLite reports 26, its "not a database" code, both for a wrong key and for plain garbage, so
    // the first two cases share this text.
    const std::string notADatabase = "init database exception: 26, 26, file is encrypted or is not a database";
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string logPrefix;
    };
    const Case cases[] = {
        {"written under another key",
         [](const std::string& path) {
             db::Database other(path, "AND_FF:FF:FF:FF:FF:FF", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             // SQLite writes no pages until something is stored, so the table and its row make
             // sure there is a real file to find.
             other.connection()->execute("CREATE TABLE t (x); INSERT INTO t VALUES (1)");
         },
         notADatabase},
        {"not a database", [](const std::string& path) { write(path, std::string(4096, 'x')); }, notADatabase},
        // The table list on the first page reads well; only a read of the damaged page would fail.
        {"a flipped bit on a data page",
         [](const std::string& path) {
             {
                 // The inner block closes the store before its bytes are read and changed; with
                 // the connection still open, the file might lack pages or be written over.
                 db::Database store(path, StandInPlatform::key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                 db::Transaction transaction(store);
                 schema::create(transaction);
                 // Fifty rows of 200 characters make about 10,000 bytes of text, more than a page
                 // of the usual 4096, so level rows lie well away from the first page.
                 for (int32_t lid = 1; lid <= 50; ++lid) {
                     LevelInfo row;
                     row.setLid(lid);
                     row.setInitKills(std::string(200, 'k'));
                     transaction.persist(row);
                 }
                 transaction.commit();
             }
             std::string bytes = read(path);
             bytes[bytes.size() - 200] ^= 0x10;  // the last page holds level rows
             write(path, bytes);
         },
         "database check failed: "},
    };
    // The files moved aside are not removed between rounds, so their numbers run 1, 2, 3. A start
    // that reused a number would overwrite a store saved earlier.
    int moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseDao::initdb();  // records the version, so the next start keeps the file
        StoreFiles::remove(storePath());
        c.make(storePath());
        // Taken before the start, so the comparison below proves that the file was moved as it was
        // and not repaired or rewritten.
        const std::string bytes = read(storePath());
        logLines.clear();

        DatabaseDao::initdb();
        EXPECT_TRUE(loggedPrefix(c.logPrefix)) << logLines.front();
        for (const std::string& line : logLines) {
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one line per event: " << line;
        }
        const std::string aside = storePath() + ".unreadable-" + std::to_string(++moved);
        EXPECT_TRUE(logged("unreadable database moved to: " + aside));
        // The two are compared inside EXPECT_TRUE, so a failure prints the short message and not
        // thousands of raw bytes.
        EXPECT_TRUE(read(aside) == bytes) << "the file moved aside is not the old store";
        // A write and a read show that the replacement store works in the same run, without
        // another start.
        DatabaseDao::setLevelStoreInfo(level(7, 1));
        EXPECT_EQ(DatabaseDao::getLevelStoreInfo(7)->getStars(), 1);
        EXPECT_EQ(tablesInFile().size(), 13u);

        logLines.clear();  // and the fresh store passes the check at the next start
        DatabaseDao::initdb();
        EXPECT_FALSE(loggedPrefix("database check failed")) << logLines.front();
        EXPECT_EQ(DatabaseDao::getLevelStoreInfo(7)->getStars(), 1);
    }
}

}  // namespace
