/*
 * Checks which database rows LoginStore writes from a login answer and what it corrects on the
 * way: negative coins, too many lives or stars, and picture addresses that are the text "null".
 * The input is a hand-filled Role or JSON read by LoginResponse, and the results are read back
 * through DatabaseDao. Each test starts with a new data folder and no current player, so absent
 * rows can be checked as well as present ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "protocol/LoginMessages.h"
#include "protocol/LoginStore.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"
#include "tests/protocol/LogCapture.h"

namespace {

// A store of its own in a temporary data directory; answers are written as the server sends them.
class LoginStoreTest : public TempFolders {
protected:
    // The folders come first so that initdb opens its database inside them. The current id is set
    // to 0 so that a player from an earlier test does not carry over.
    void SetUp() override {
        TempFolders::SetUp();
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
        DatabaseDao::initdb();
        DatabaseDao::setUserId(0);
    }
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        TempFolders::TearDown();
    }

    // A parse failure is reported with its text but does not stop the test. Callers do not release
    // the result.
    static LoginResponse* answer(const std::string& json) {
        LoginResponse* response = LoginResponse::create();
        EXPECT_TRUE(response->DeSerialize(json)) << json;
        return response;
    }
};

// Coins of -3 become 0 silently, while 9 lives become 5 with one log line naming the 9; zeros stay
// as they are. The rows share id 4242, so each store also has to replace the one before: the
// second turns 0 coins into 12.
TEST_F(LoginStoreTest, RoleKeepsItsFieldsWithCoinsAtLeastZeroAndLivesAtMostFive) {
    struct Case {
        int coin, life;
        int storedCoin, storedLife;
        size_t logLines;
    } cases[] = {
        {-3, 5, 0, 5, 0},
        {12, 9, 12, 5, 1},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Role role;
        role.id = 4242;
        role.status = 100;
        role.nickname = "Mia";
        role.gender = 1;
        role.area = "Oslo";
        role.life = c.life;
        role.coin = c.coin;
        role.money = 2.5;
        role.payTimes = 3;
        role.updateTime = 1700000000000;
        LogCapture log;
        LoginStore::storeRole(role);
        UserInfo* stored = DatabaseDao::getUserInfo(4242);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->getCoin(), c.storedCoin) << c.coin;
        EXPECT_EQ(stored->getLife(), c.storedLife) << c.life;
        EXPECT_EQ(stored->getNickname(), "Mia");
        EXPECT_EQ(stored->getArea(), "Oslo");
        // Exact comparison is fine here because 2.5 has an exact binary form.
        EXPECT_EQ(stored->getMoney(), 2.5);
        EXPECT_EQ(stored->getPayTimes(), 3);
        EXPECT_EQ(stored->getUpdateTime(), 1700000000000);
        ASSERT_EQ(log.lines.size(), c.logLines);
        if (c.logLines) {
            EXPECT_NE(log.lines[0].find("9 lives"), std::string::npos) << log.lines[0];
        }
    }
}

TEST_F(LoginStoreTest, PlayerDataWritesTheTimeRowOnlyOnTheFirstRunAndEmptiesNullPictures) {
    const std::string json = R"({"success":true,"role":{"id":7,"nickname":"Ana","life":3,"coin":4,"targetTime":555},)"
                             R"("levelStores":[{"lid":1,"score":900,"stars":3,"updateTime":11}],)"
                             R"("badgeStores":[{"bid":"huizhang_1","count":2,"updateTime":12}],)"
                             R"("propStores":[{"goodId":5,"countNum":6,"status":1,"updateTime":13}],)"
                             R"("friendsList":[{"uid":21,"figureUrl":"null","level":4,"nickname":"Bo"},)"
                             R"({"uid":22,"figureUrl":"http://x/p.png","level":1,"nickname":"Cy"}]})";
    // The true marks a first run, which is what lets targetTime 555 become the update time of the
    // player's time row.
    LoginStore::storePlayer(*answer(json), true);
    EXPECT_EQ(DatabaseDao::getUserId(), 7);
    ASSERT_NE(DatabaseDao::getTimeInfo(7), nullptr);
    EXPECT_EQ(DatabaseDao::getTimeInfo(7)->getUpdateTime(), 555);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(1)->getScore(), 900);
    EXPECT_EQ(DatabaseDao::getBadgeStoreInfo("huizhang_1")->getCount(), 2);
    EXPECT_EQ(DatabaseDao::getPropStoreInfo(5)->getCountNum(), 6);
    // The server sent the four-letter text "null", not a JSON null. It is stored as an empty
    // string, while the real address of friend 22 is kept unchanged.
    EXPECT_EQ(DatabaseDao::getFriend(21)->getFigureUrl(), "");
    EXPECT_EQ(DatabaseDao::getFriend(21)->getNickName(), "Bo");
    EXPECT_EQ(DatabaseDao::getFriend(22)->getFigureUrl(), "http://x/p.png");

    // a result above three stars from the server is stored with three, and the program goes on
    LoginStore::storePlayer(*answer(R"({"success":true,"role":{"id":7,"life":3},)"
                                    R"("levelStores":[{"lid":2,"score":50,"stars":7,"updateTime":14}]})"),
                            false);
    ASSERT_NE(DatabaseDao::getLevelStoreInfo(2), nullptr);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfo(2)->getStars(), 3);
    // One frame is run before asking, so the check covers the program going on after the corrected
    // result and not just the stored value.
    engine::Director::shared()->advance(1.0 / 60);
    EXPECT_FALSE(engine::Director::shared()->isEnded());

    // a later login with another target time leaves the time row alone
    LoginStore::storePlayer(*answer(R"({"success":true,"role":{"id":7,"life":3,"targetTime":999}})"), false);
    // The answer carried 999, but the flag was false, so the value of the first run stays.
    EXPECT_EQ(DatabaseDao::getTimeInfo(7)->getUpdateTime(), 555);
}

TEST_F(LoginStoreTest, CataloguesAreWrittenOnePerElement) {
    // One element per catalogue, each with its own key, so that each table is checked by a single
    // lookup.
    const std::string json =
        R"({"badges":[{"bid":"b1","level":2,"resource":"b1.png"}],)"
        R"("levels":[{"lid":3,"type":1,"time":60,"moved":20,"fullScore":5000,"score":1000,"difct":2,)"
        R"("initKills":"1,2","initBadges":"b1","cid":4}],)"
        R"("products":[{"pid":8,"type":1,"price":6.0,"num":60}],)"
        R"("scoreConfig":[{"scid":1,"cfg":"a","doublehit":"b","queen":1.5,"doubleTime":3}],)"
        R"("commons":[{"mkey":"k","mvalue":"v"}],)"
        R"("props":[{"propId":9,"name":"hammer","propDesc":"breaks","price":2.0}]})";
    LoginStore::storeCatalogues(*answer(json));
    EXPECT_EQ(DatabaseDao::getBadgeInfo("b1")->getResource(), "b1.png");
    LevelInfo* level = DatabaseDao::getLevelInfo(3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getFullScore(), 5000);
    EXPECT_EQ(level->getInitKills(), "1,2");
    EXPECT_EQ(level->getCid(), 4);
    EXPECT_EQ(DatabaseDao::getProductInfo(8)->getNum(), 60);
    EXPECT_EQ(DatabaseDao::getScoreConfigInfo(1)->getQueen(), 1.5f);
    EXPECT_EQ(DatabaseDao::getCommonInfo("k")->getMvalue(), "v");
    EXPECT_EQ(DatabaseDao::getPropInfo(9)->getPropDesc(), "breaks");
    // The answer has no role, and a default one must not end up as a profile row.
    EXPECT_EQ(DatabaseDao::getUserInfos()->count(), 0u);  // catalogues only
}

// The role given here has no id, so the row to rename is found through the current user id.
// Without a stored profile the call must leave the table empty.
TEST_F(LoginStoreTest, BoundRoleRenamesTheCurrentProfileAndKeepsTheRest) {
    Role bound;
    bound.nickname = "QQ name";
    bound.coin = 999;                   // the stored coins count, not the answer's
    LoginStore::storeBoundRole(bound);  // no profile yet: nothing written
    EXPECT_EQ(DatabaseDao::getUserInfos()->count(), 0u);

    UserInfo profile;
    profile.setId(7);
    profile.setNickname("device");
    profile.setLife(4);
    // A negative balance shows two things at once: the result 0 is neither the answer's 999 nor
    // the raw stored -2, so the lower bound for coins holds on this path too.
    profile.setCoin(-2);
    profile.setPayTimes(1);
    DatabaseDao::setUserInfo(profile);
    DatabaseDao::setUserId(7);
    LoginStore::storeBoundRole(bound);
    UserInfo* stored = DatabaseDao::getUserInfo(7);
    // Set by storeBoundRole itself; neither the profile nor the role above was given this status.
    EXPECT_EQ(stored->getStatus(), 106);
    EXPECT_EQ(stored->getNickname(), "QQ name");
    EXPECT_EQ(stored->getCoin(), 0);
    EXPECT_EQ(stored->getLife(), 4);
    EXPECT_EQ(stored->getPayTimes(), 1);
}

}  // namespace
