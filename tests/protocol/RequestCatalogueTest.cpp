/*
 * These tests fix the exact JSON text that each request sends for a known store content. A fixture
 * opens a fresh store, fillStore writes one player's records into it, a RequestValues function
 * copies them into a request object, and Serialize turns that into text. The first test runs a
 * table of such requests, the second repeats login and loadRole with nothing stored, and the third
 * follows a player id too large for 32 bits. The store calls are static, so the order matters:
 * open the store, fill it, then build requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "protocol/RequestValues.h"
#include "store/DatabaseDao.h"
#include "tests/host/TempFolders.h"

namespace {

// The expected texts are written out by hand from the wire description (keys in byte order), not produced by the
// code under test: a wrong key name, kind or order shows as a difference.
const std::string kRole =
    R"({"area":"Oslo","coin":120,"figureUrl":"","gender":1,"id":4242,"life":4,"money":12.5,"nickname":"Mia",)"
    R"("payTimes":2,"status":106,"targetTime":1700000005000,"updateTime":1700000000000})";
// The role sent when no profile is stored. Money is a floating-point member, so its zero is
// written as 0.0 while the integer members give a plain 0.
const std::string kEmptyRole =
    R"({"area":"","coin":0,"figureUrl":"","gender":0,"id":0,"life":0,"money":0.0,"nickname":"","payTimes":0,)"
    R"("status":0,"targetTime":0,"updateTime":0})";
const std::string kMac = "0a:1b:2c:3d:4e:5f";
// The order requests identify the device by this form, the address in capitals after a prefix.
// Login sends kMac unchanged, so the two constants can't be swapped in the expected texts.
const std::string kDeviceId = "AND_0A:1B:2C:3D:4E:5F";
// The rid is 0 because fillStore never sets one on the prop; the list goes out as the rows were
// saved, without the current player's id filled in.
const std::string kPropStores = R"([{"countNum":3,"goodId":7,"rid":0,"status":1,"updateTime":1700000004000}])";

// A store of its own in a temporary data directory, and a fixed device address.
class RequestCatalogueTest : public TempFolders {
protected:
    void SetUp() override {
        // The base class must run first: it provides the temporary folder in which initdb then
        // opens the store.
        TempFolders::SetUp();
        ::setenv("TOVA_MAC", kMac.c_str(), 1);
        DatabaseDao::initdb();
        // Tests that skip fillStore run as player 0; fillStore replaces this with its own id.
        DatabaseDao::setUserId(0);
    }
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        TempFolders::TearDown();
    }

    // A profile with its time row, two level results, a badge and a prop.
    static void fillStore(int64_t playerId) {
        UserInfo profile;
        profile.setId(playerId);
        profile.setStatus(106);
        profile.setNickname("Mia");
        profile.setGender(1);
        profile.setArea("Oslo");
        profile.setLife(4);
        profile.setCoin(120);
        profile.setMoney(12.5);
        profile.setPayTimes(2);
        profile.setUpdateTime(1700000000000);
        DatabaseDao::setUserInfo(profile);
        TimeInfo time;
        time.setRid(playerId);
        // The role's targetTime comes from this row and not from the profile, which is why kRole
        // shows 1700000005000 there beside an updateTime of 1700000000000.
        time.setUpdateTime(1700000005000);
        DatabaseDao::setTimeInfo(time);
        // Columns are level id, score, stars and update time. The table is 64-bit because the
        // times need it; the first three columns are narrowed again when they are set.
        const int64_t levels[][4] = {{1, 900, 3, 1700000001000}, {2, 450, 1, 1700000002000}};
        for (const auto& l : levels) {
            LevelStoreInfo level;
            level.setLid(int32_t(l[0]));
            level.setScore(int32_t(l[1]));
            level.setStars(int32_t(l[2]));
            level.setUpdateTime(l[3]);
            DatabaseDao::setLevelStoreInfo(level);
        }
        BadgeStoreInfo badge;
        badge.setBid("huizhang_1");
        badge.setCount(2);
        badge.setUpdateTime(1700000003000);
        DatabaseDao::setBadgeStoreInfo(badge);
        PropStoreInfo prop;
        prop.setGoodId(7);
        prop.setCountNum(3);
        prop.setStatus(1);
        prop.setUpdateTime(1700000004000);
        DatabaseDao::setPropStoreInfo(prop);
        // Makes the stored player the current one. Without this the requests would look for player
        // 0 and miss the profile saved above.
        DatabaseDao::setUserId(playerId);
    }
};

TEST_F(RequestCatalogueTest, EveryRequestFromAFixedStoreState) {
    fillStore(4242);
    struct Case {
        const char* what;
        // A function rather than a finished string, so the request is built when the loop reaches
        // its case and each case starts from a new request object.
        std::function<std::string()> write;
        std::string expected;
    };
    const Case cases[] = {
        {"login",
         [] {
             LoginRequest r;
             RequestValues::fillLogin(r);
             return r.Serialize();
         },
         R"({"badgeStores":[{"bid":"huizhang_1","count":2,"rid":0,"updateTime":1700000003000}],)"
         R"("channel":"Official_and","clientId":")" +
             kMac + R"(","deviceId":")" + kMac +
             R"(","levelStores":[{"lid":1,"rid":0,"score":900,"stars":3,"updateTime":1700000001000},)"
             R"({"lid":2,"rid":0,"score":450,"stars":1,"updateTime":1700000002000}],"nickName":"",)"
             R"("packageName":"com.vantu.zorbi","platform":"android","propStores":)" +
             kPropStores + R"(,"role":)" + kRole + R"(,"token":")" + kMac + R"(","type":100,"version":"1.22"})"},
        {"binding",
         [] {
             BindingRequest r;
             // Nickname and figureUrl go out empty although the stored profile has the nickname
             // Mia: binding doesn't fill them from the store.
             RequestValues::fillBinding(r, "qq-77", 106, "tok", "");
             return r.Serialize();
         },
         R"({"bindId":"qq-77","figureUrl":"","nickname":"","token":"tok","type":106,"userId":4242})"},
        {"createOrder, a product",
         [] {
             CreateOrderRequest r;
             // For a product the order carries the stored 120 coins and a null propStores. The
             // prop case below is the reverse: coin is 0 and the stored props are listed.
             RequestValues::fillCreateOrder(r, RequestValues::kProductGood, 3, 1);
             return r.Serialize();
         },
         R"({"channel":"Official_and","clientId":")" + kDeviceId + R"(","coin":120,"count":1,"deviceId":")" +
             kDeviceId +
             R"(","goodId":3,"goodType":2,"otherId":-1,"packageName":"com.vantu.zorbi",)"
             R"("payType":"alipay","platform":"android","propStores":null,"token":")" +
             kDeviceId + R"(","type":100,"userId":4242,"version":"1.22"})"},
        {"createOrder, a prop",
         [] {
             CreateOrderRequest r;
             RequestValues::fillCreateOrder(r, RequestValues::kPropGood, 7, 5);
             return r.Serialize();
         },
         R"({"channel":"Official_and","clientId":")" + kDeviceId + R"(","coin":0,"count":5,"deviceId":")" + kDeviceId +
             R"(","goodId":7,"goodType":1,"otherId":-1,"packageName":"com.vantu.zorbi",)"
             R"("payType":"alipay","platform":"android","propStores":)" +
             kPropStores + R"(,"token":")" + kDeviceId + R"(","type":100,"userId":4242,"version":"1.22"})"},
        {"commitOrder",
         [] {
             CommitOrderRequest r;
             // An order being committed carries the whole role as well as the order id, and its
             // count goes out as 0.
             RequestValues::fillCommitOrder(r, 3, "TV1");
             return r.Serialize();
         },
         R"({"channel":"Official_and","clientId":")" + kDeviceId + R"(","count":0,"deviceId":")" + kDeviceId +
             R"(","goodId":3,"orderId":"TV1","packageName":"com.vantu.zorbi","payType":"alipay",)"
             R"("platform":"android","role":)" +
             kRole + R"(,"token":")" + kDeviceId + R"(","type":100,"userId":4242,"version":"1.22"})"},
        {"userPropStore",
         [] {
             GetUserPropStoreRequest r;
             RequestValues::fillUserPropStore(r);
             return r.Serialize();
         },
         R"({"goodId":-1,"rid":4242})"},
        {"loadRole",
         [] {
             LoadRoleRequest r;
             RequestValues::fillLoadRole(r);
             return r.Serialize();
         },
         R"({"role":)" + kRole + "}"},
        {"loadFriends",
         [] {
             SocialFriendsListRequest r;
             // The bindingType expected here, 106, equals the status that fillStore puts in the
             // profile; the rank requests show the same value as bindType.
             RequestValues::fillFriendsList(r);
             return r.Serialize();
         },
         R"({"bindingType":106,"rid":4242})"},
        {"sendHeart",
         [] {
             SocialSendHeartRequest r;
             // The second id is 4294967296 + 12 = 4294967308. Cutting it to 32 bits drops the high
             // part, so 12 is sent.
             RequestValues::fillSendHeart(r, {11, (int64_t{1} << 32) + 12});  // 32 bits each
             return r.Serialize();
         },
         R"({"rid":4242,"toids":[11,12]})"},
        {"needHelp",
         [] {
             SocialNeedHelpRequest r;
             RequestValues::fillNeedHelp(r, {13});
             return r.Serialize();
         },
         R"({"rid":4242,"toids":[13]})"},
        {"needHelp, nobody selected",
         [] {
             SocialNeedHelpRequest r;
             // An empty selection is written as null, not as an empty array.
             RequestValues::fillNeedHelp(r, {});
             return r.Serialize();
         },
         R"({"rid":4242,"toids":null})"},
        {"readSocialMsg",
         [] {
             SocialReadMsgRequest r;
             RequestValues::fillReadMsg(r, {21, 22});
             return r.Serialize();
         },
         R"({"msgIds":[21,22],"rid":4242})"},
        {"loadSocialMsg",
         [] {
             SocialLoadMsgRequest r;
             RequestValues::fillLoadMsg(r);
             return r.Serialize();
         },
         R"({"rid":4242,"targetTime":1700000005000})"},
        {"rank, a stored result",
         [] {
             RankRequest r;
             // The stored row has no rid, yet levelStore shows 4242 here: the rank request puts
             // the player's id into the result, whereas login sends the same row with rid 0.
             RequestValues::fillRank(r, 1);
             return r.Serialize();
         },
         R"({"bindType":106,"level":1,"levelStore":{"lid":1,"rid":4242,"score":900,"stars":3,)"
         R"("updateTime":1700000001000},"rid":4242})"},
        {"rank, no stored result",
         [] {
             RankRequest r;
             // Level 9 has no row, so levelStore is a record of zeros, its own rid included. The
             // outer rid and level are still filled.
             RequestValues::fillRank(r, 9);
             return r.Serialize();
         },
         R"({"bindType":106,"level":9,"levelStore":{"lid":0,"rid":0,"score":0,"stars":0,"updateTime":0},)"
         R"("rid":4242})"},
    };
    // Serialize ends its text with a newline, which is added here to keep the table readable.
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every differing request
    // by its label.
    for (const Case& c : cases) EXPECT_EQ(c.write(), c.expected + "\n") << c.what;
}

// Empty lists become null, but the role is still written as a full object with default values. The
// identification and version fields don't depend on the store.
TEST_F(RequestCatalogueTest, ALoginOnAnEmptyStoreCarriesAnEmptyRoleAndThreeNulls) {
    LoginRequest r;
    RequestValues::fillLogin(r);
    EXPECT_EQ(r.Serialize(), R"({"badgeStores":null,"channel":"Official_and","clientId":")" + kMac +
                                 R"(","deviceId":")" + kMac +
                                 R"(","levelStores":null,"nickName":"","packageName":"com.vantu.zorbi",)"
                                 R"("platform":"android","propStores":null,"role":)" +
                                 kEmptyRole + R"(,"token":")" + kMac + R"(","type":100,"version":"1.22"})" + "\n");
    LoadRoleRequest role;
    RequestValues::fillLoadRole(role);
    EXPECT_EQ(role.Serialize(), R"({"role":)" + kEmptyRole + "}\n");
}

// The profile's id goes out whole in the login role; the current-player id the store keeps is 32 bits wide, and
// that is what the social and order requests carry.
TEST_F(RequestCatalogueTest, AnIdBeyondThirtyTwoBits) {
    // Above the signed 32-bit maximum of 2147483647 but below 2^32, so narrowing changes the sign
    // instead of merely dropping high digits.
    const int64_t id = 3000000000;
    fillStore(id);
    LoginRequest login;
    RequestValues::fillLogin(login);
    EXPECT_EQ(login.role.id, id);
    EXPECT_EQ(login.role.targetTime, 1700000005000);
    // Reading the text back shows that the id survives in the JSON itself and not just in the
    // request's member.
    LoginRequest readBack;
    ASSERT_TRUE(readBack.DeSerialize(login.Serialize()));
    EXPECT_EQ(readBack.role.id, id);

    // The value left after the store's narrowing: 3000000000 - 4294967296 = -1294967296. The steps
    // through uint32_t and int32_t keep the low 32 bits and then extend the sign.
    const int64_t low = int64_t(int32_t(uint32_t(id)));
    SocialFriendsListRequest friends;
    RequestValues::fillFriendsList(friends);
    EXPECT_EQ(friends.rid, low);
    CreateOrderRequest order;
    RequestValues::fillCreateOrder(order, RequestValues::kProductGood, 3, 1);
    EXPECT_EQ(order.userId, int32_t(low));
    EXPECT_EQ(order.coin, 0);  // no profile under the 32-bit id
}

}  // namespace
