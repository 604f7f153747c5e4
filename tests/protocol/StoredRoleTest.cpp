/*
 * The test checks how StoredRole::write spreads a server role over the local store. For each case
 * it builds a role, writes it while collecting log lines, then reads back the profile and the time
 * row under the same id. Lives and coins may be changed on the way in; the other members compared
 * must come back as given.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "protocol/StoredRole.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"

namespace {

class StoredRoleTest : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        DatabaseDao::initdb();
    }
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        ::unsetenv("TOVA_MAC");
        TempFolders::TearDown();
    }
};

// The server's coins and lives as the store keeps them; the role's target time becomes its time row.
TEST_F(StoredRoleTest, CoinsAndLivesAreKeptWithinTheStoresBoundsAndTheTargetTimeLandsInTheTimeRow) {
    struct Case {
        int64_t id;
        int life, coin;
        int storedLife, storedCoin;
        bool logged;
    };
    // Nine lives are cut to 5 and logged, exactly 5 pass silently, and -5 coins become 0 without a
    // log line. The last id needs more than 32 bits, so a narrowed key would make its lookup fail.
    const Case cases[] = {
        {11, 4, -5, 4, 0, false}, {12, 5, 30, 5, 30, false}, {13, 9, 0, 5, 0, true}, {5000000000, 0, 7, 0, 7, false}};
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // The sink refers to the local list, so it has to be replaced before that list goes out of
        // scope.
        engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        Role role;
        role.id = c.id;
        role.status = 106;
        role.nickname = "Mia";
        role.gender = 1;
        role.area = "Oslo";
        role.figureUrl = "http://pics/mia.png";
        role.life = c.life;
        role.coin = c.coin;
        role.money = 12.5;
        role.payTimes = 3;
        // Adding the id gives each role its own time, such as 1700000005011 for id 11, so a row
        // read for the wrong player would be noticed.
        role.targetTime = 1700000005000 + c.id;
        role.updateTime = 1700000000000;
        StoredRole::write(role);
        // Restored before the first ASSERT, which could leave the test early, and before the
        // reads, so that lines holds just what the write logged.
        engine::setLogSink(previous);

        const UserInfo* profile = DatabaseDao::getUserInfo(c.id);
        ASSERT_NE(profile, nullptr) << c.id;
        EXPECT_EQ(profile->getLife(), c.storedLife) << c.id;
        EXPECT_EQ(profile->getCoin(), c.storedCoin) << c.id;
        EXPECT_EQ(profile->getStatus(), 106);
        EXPECT_EQ(profile->getNickname(), "Mia");
        EXPECT_EQ(profile->getGender(), 1);
        EXPECT_EQ(profile->getArea(), "Oslo");
        EXPECT_EQ(profile->getMoney(), 12.5);
        EXPECT_EQ(profile->getPayTimes(), 3);
        EXPECT_EQ(profile->getUpdateTime(), 1700000000000);
        const TimeInfo* time = DatabaseDao::getTimeInfo(c.id);
        ASSERT_NE(time, nullptr) << c.id;
        EXPECT_EQ(time->getUpdateTime(), 1700000005000 + c.id);
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << c.id;
    }
}

}  // namespace
