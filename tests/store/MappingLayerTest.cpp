/*
 * Checks the db mapping layer against real database files in a temporary directory. The tests
 * drive db::Transaction on a db::Database built from the fixture's settings: they create the
 * LevelStoreInfo table, persist rows, then look at the file header, the exceptions or the rows
 * read back. A row lasts only if its transaction reached commit(), and the last test watches how
 * many connections the database opens.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/LevelStoreInfo.h"
#include "store/Schema.h"
#include "store/db/Exception.h"
#include "store/db/Sqlite.h"
#include "store/db/Transaction.h"

namespace {

class MappingLayer : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tova-db-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    db::DatabaseSettings settings(const std::string& key) const {
        db::DatabaseSettings settings;
        settings.fileName = (root / "test.db").string();
        settings.key = key;
        settings.flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        return settings;
    }
    static LevelStoreInfo level(int lid, int stars) {
        LevelStoreInfo info;
        info.setLid(lid);
        info.setStars(stars);
        return info;
    }
    static std::string header(const std::string& path) {
        // Bytes that a missing or short file can't fill stay zero, so the result is 16 bytes long
        // either way.
        std::string bytes(16, '\0');
        std::ifstream(path, std::ios::binary).read(bytes.data(), 16);
        return bytes;
    }

    std::filesystem::path root;
};

TEST_F(MappingLayer, KeyedFileIsEncryptedAndUnkeyedFileIsPlainSqlite) {
    for (const std::string key : {"AND_0A:1B", ""}) {
        // Both passes use one path, so the encrypted file of the first must be gone before the
        // unkeyed pass opens it.
        std::filesystem::remove(settings(key).fileName);
        db::Database database(settings(key));
        db::Transaction transaction(database);
        transaction.connection().execute(db::tableOf<LevelStoreInfo>().sql().create());
        transaction.persist(level(1, 2));
        transaction.commit();
        EXPECT_EQ(header(database.fileName()) == std::string("SQLite format 3\0", 16), key.empty()) << key;
    }
}

TEST_F(MappingLayer, TransactionsRollBackUnlessCommittedAndErrorsCarrySqliteCodes) {
    db::Database database(settings("k"));
    {
        db::Transaction transaction(database);
        transaction.connection().execute(db::tableOf<LevelStoreInfo>().sql().create());
        transaction.persist(level(1, 1));
        transaction.commit();
    }
    try {
        db::Transaction transaction(database);
        transaction.persist(level(2, 2));
        transaction.persist(level(1, 3));  // the key exists
        FAIL() << "a second row with one key was accepted";
    } catch (const db::DatabaseException& error) {
        // The extended code holds the primary one in its low byte: 1555 is 19 + 6 * 256.
        EXPECT_EQ(error.error(), SQLITE_CONSTRAINT);
        EXPECT_EQ(error.extendedError(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_NE(error.message().find("UNIQUE"), std::string::npos) << error.message();
    }
    {
        db::Transaction transaction(database);
        transaction.persist(level(3, 3));
    }  // not committed

    db::Transaction reading(database);
    std::vector<int> lids;
    reading.query<LevelStoreInfo>([&](const LevelStoreInfo& row) { lids.push_back(row.getLid()); });
    // Lid 2 went in without an error, yet it was undone with its transaction when the duplicate
    // lid 1 threw; lid 3 had no commit.
    EXPECT_EQ(lids, std::vector<int>{1});
    // SQLite reports success when an UPDATE or DELETE matches no row, so these exceptions have to
    // come from the mapping layer.
    EXPECT_THROW(reading.update(level(9, 0)), db::Exception);
    EXPECT_THROW(reading.erase<LevelStoreInfo>(9), db::Exception);
    reading.erase<LevelStoreInfo>(1);
    LevelStoreInfo found;
    EXPECT_FALSE(reading.find(1, found));
}

TEST_F(MappingLayer, PoolReusesConnectionsAndGrowsOnlyForOverlappingUse) {
    db::Database database(settings("k"));
    // The temporary transaction dies at the semicolon, which frees its connection for the next
    // round.
    for (int i = 0; i < 5; ++i) db::Transaction(database).commit();
    EXPECT_EQ(database.openedConnections(), 1u);
    {
        db::Transaction outer(database);
        // outer still holds the first connection, so this one has to be a second.
        std::shared_ptr<db::Connection> second = database.connection();
        second->execute("PRAGMA foreign_keys=OFF");
    }
    db::Transaction(database).commit();
    EXPECT_EQ(database.openedConnections(), 2u);
}

}  // namespace
