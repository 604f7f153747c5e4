/*
 * These tests check that server answers are read completely into their response classes. The main
 * test takes a type number for each response name, has ResponseFactory create the object, fills it
 * from a sample and compares what it writes back with the sample in normal form. A member that was
 * dropped, renamed or narrowed would change that text. Two more tests cover absent and null
 * members, and records copied out of a response before the pool frees it. The responses belong to
 * the autorelease pool, so each test drains it once it no longer needs their pointers.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "protocol/LoginMessages.h"
#include "protocol/OrderMessages.h"
#include "protocol/RankMessages.h"
#include "protocol/ResponseFactory.h"
#include "protocol/SocialMessages.h"
#include "tests/protocol/LogCapture.h"
#include "util/TypeUtil.h"

namespace {

// Sample records as the server sends them: every key, none at its default, ids beyond 32 bits.
const std::string kRole =
    R"({"id":5000000001,"status":106,"nickname":"Mia","gender":1,"area":"Oslo","figureUrl":"http://x/pics/a.png",)"
    R"("life":4,"coin":120,"money":12.5,"payTimes":2,"targetTime":1700000005000,"updateTime":1700000000000})";
// The figureUrl is the four-letter text "null", not a JSON null, and must arrive as an ordinary
// string; the login check compares it.
const std::string kFriend = R"({"uid":5000000002,"figureUrl":"null","level":12,"nickname":"Ola"})";
const std::string kLevel =
    R"({"lid":1,"type":2,"time":60,"moved":30,"fullScore":5000,"score":1000,"difct":3,"initKills":"1,2",)"
    R"("initBadges":"huizhang_1","cid":4})";
const std::string kLevelStore = R"({"rid":5000000001,"lid":1,"score":900,"stars":3,"updateTime":1700000001000})";
const std::string kBadge = R"({"bid":"huizhang_1","level":2,"resource":"badge1.png"})";
const std::string kBadgeStore = R"({"rid":5000000001,"bid":"huizhang_1","count":2,"updateTime":1700000003000})";
const std::string kProp = R"({"propId":7,"name":"Hammer","propDesc":"breaks one tile","price":1.5})";
const std::string kPropStore = R"({"rid":5000000001,"goodId":7,"countNum":3,"status":1,"updateTime":1700000004000})";
// The value 0.5 has an exact binary form, so it passes through a float member and back without a
// rounding difference. A number such as 0.1 would make the text comparison fail.
const std::string kScoreConfig = R"({"scid":1,"cfg":"a","doublehit":"b","queen":0.5,"doubleTime":3})";
const std::string kCommon = R"({"mkey":"k","mvalue":"v"})";
const std::string kProduct = R"({"pid":3,"type":1,"price":6.5,"num":60})";
const std::string kSocialMsg = R"({"msgId":5000000009,"rid":5000000002,"toid":5000000001,"content":"sent you a life",)"
                               R"("createTime":1700000006000,"type":2,"name":"Ola","figureUrl":"http://x/pics/b.png"})";
const std::string kRankInfo = R"({"rank":1,"figureUrl":"http://x/pics/c.png","nickname":"Ola","score":900})";

// A text that can't be parsed is reported as a failure, with the parser's message and the text
// itself, but the test carries on with whatever value was produced.
Json::Value parse(const std::string& text) {
    Json::Value v;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors << text;
    return v;
}

// Brings a sample to the form Serialize writes: one line without spaces, keys sorted by
// Json::Value, and a closing newline. This is why the samples may list their keys in any order.
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v) + "\n";
}

struct Sample {
    const char* requestName;
    std::string answer;                          // the member under requestName + "Response"
    std::function<void(engine::Object*)> check;  // a few typed members, as the screens read them
};

// Each response class, created through the dispatch table and filled from a sample answer, writes the sample back
// exactly: every key is registered under its name and with a kind that holds the value.
TEST(ResponseCatalogue, EveryResponseClassReadsEveryKeyOfItsAnswer) {
    // Fills the name table first, since the loop below finds each response class through
    // TypeUtil::getType.
    TypeUtil::init();
    const Sample samples[] = {
        {"login",
         R"({"success":true,"badges":[)" + kBadge + R"(],"levels":[)" + kLevel + R"(],"scoreConfig":[)" + kScoreConfig +
             R"(],"badgeStores":[)" + kBadgeStore + R"(],"levelStores":[)" + kLevelStore + R"(],"propStores":[)" +
             kPropStore + R"(],"props":[)" + kProp + R"(],"role":)" + kRole +
             R"(,"code":102,"downloadUrl":"http://x/new.apk","commons":[)" + kCommon + R"(],"friendsList":[)" +
             kFriend + R"(],"products":[)" + kProduct + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<LoginResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->role.id, 5000000001);
             EXPECT_EQ(r->levels[0]->initKills, "1,2");
             // The expected number is unsigned to match the member's type and avoid a
             // signed/unsigned comparison inside EXPECT_EQ.
             EXPECT_EQ(r->levelStores[0]->rid, 5000000001u);
             EXPECT_EQ(r->scoreConfig[0]->queen, 0.5f);
             EXPECT_EQ(r->friendsList[0]->figureUrl, "null");
             EXPECT_EQ(r->products[0]->price, 6.5);
         }},
        {"binding",
         R"({"resCode":"OK","msg":"m","role":)" + kRole + R"(,"friendsList":[)" + kFriend + "," + kFriend + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<BindingResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->friendsList.size(), 2u);
         }},
        {"createOrder", R"({"success":true,"msg":"{\"orderId\":\"TV1\",\"goodId\":3,\"aipId\":\"a\"}"})",
         [](engine::Object* o) {
             auto* r = dynamic_cast<CreateOrderResponse*>(o);
             ASSERT_NE(r, nullptr);
             // The msg member is itself JSON text inside a string. Reading removes one level of
             // escaping and leaves the inner object as plain text, to be parsed separately.
             EXPECT_EQ(r->msg, R"({"orderId":"TV1","goodId":3,"aipId":"a"})");
         }},
        {"commitOrder", R"({"success":true,"msg":"m","role":)" + kRole + "}",
         [](engine::Object* o) { ASSERT_NE(dynamic_cast<CommitOrderResponse*>(o), nullptr); }},
        {"loadRole", R"({"success":true,"role":)" + kRole + "}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<LoadRoleResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->role.targetTime, 1700000005000);
         }},
        {"userPropStore", R"({"msg":"m","resCode":"OK","propStores":[)" + kPropStore + R"(],"prop":)" + kProp + "}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<UserPropStoreResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->propStores[0]->countNum, 3);
         }},
        {"loadFriends", R"({"friendsList":[)" + kRole + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<LoadFriendsResponse*>(o);
             ASSERT_NE(r, nullptr);
             // The elements here are full roles, whereas login and binding use the shorter kFriend
             // record under the same key friendsList.
             EXPECT_EQ(r->friendsList[0]->nickname, "Mia");
         }},
        {"loadSocialMsg", R"({"socialMsg":[)" + kSocialMsg + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<LoadSocialMsgResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->socialMsg[0]->msgId, 5000000009);
         }},
        {"readSocialMsg", R"({"life":6,"socialMsg":[)" + kSocialMsg + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<ReadSocialMsgResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->life, 6);
         }},
        {"rank", R"({"success":true,"rankInfos":[)" + kRankInfo + "," + kRankInfo + "]}",
         [](engine::Object* o) {
             auto* r = dynamic_cast<RankResponse*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->rankInfos[1]->score, 900);
         }},
        {"sendHeart", "null", [](engine::Object* o) { EXPECT_NE(dynamic_cast<SendHeartResponse*>(o), nullptr); }},
        {"needHelp", "null", [](engine::Object* o) { EXPECT_NE(dynamic_cast<NeedHelpResponse*>(o), nullptr); }},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.requestName);
        // Created anew for each sample, so a line logged while reading one answer isn't counted
        // against the next.
        LogCapture log;
        // The lookup key is the request name plus a suffix: "rank" becomes "rankResponse". The
        // result offers the same response twice, as mapping for reading and writing and as object
        // for the typed checks.
        ResponseObject made = ResponseFactory::create(TypeUtil::getType(std::string(s.requestName) + "Response"));
        // The ASSERT lines in this loop end the whole test, because nothing after them can work
        // without a filled object. An ASSERT inside a check function leaves just that function,
        // and the loop continues.
        ASSERT_TRUE(made);
        ASSERT_TRUE(made.mapping->DeSerialize(s.answer));
        EXPECT_EQ(made.mapping->Serialize(), compact(parse(s.answer)));
        // The message reads lines[0] only when the expectation fails, which means the list has an
        // entry, so the index is valid.
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        s.check(made.object);
    }
    // Comes after the last check because the samples' objects are used through plain pointers that
    // don't keep them alive.
    engine::AutoreleasePool::shared().drain();
}

TEST(ResponseCatalogue, AnEmptyAnswerGivesDefaultsAndANullMemberKeepsConstructorValues) {
    LoginResponse* r = LoginResponse::create();
    // Covers two cases at once: role is present but null, and the other keys are absent. Both
    // leave the members as the constructor set them, and the read still counts as successful.
    ASSERT_TRUE(r->DeSerialize(R"({"role":null})"));
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->code, 0);
    EXPECT_TRUE(r->levels.empty() && r->friendsList.empty());
    EXPECT_EQ(r->role.id, 0);
    // Type number 0 belongs to no response, and the factory answers with an empty result instead
    // of failing.
    EXPECT_EQ(ResponseFactory::create(0).object, nullptr);
    engine::AutoreleasePool::shared().drain();
}

TEST(ResponseCatalogue, CopiedRecordsStandAlone) {
    // The screens keep copies of these three; each copy must write and fill itself after the source is gone.
    Role role;
    SocialMsg message;
    RankInfo line;
    {
        LoadFriendsResponse* friends = LoadFriendsResponse::create();
        ASSERT_TRUE(friends->DeSerialize(R"({"friendsList":[)" + kRole + "]}"));
        // Copies the record by value. The list element belongs to the response, which the drain
        // below destroys.
        role = *friends->friendsList[0];
        LoadSocialMsgResponse* messages = LoadSocialMsgResponse::create();
        ASSERT_TRUE(messages->DeSerialize(R"({"socialMsg":[)" + kSocialMsg + "]}"));
        message = *messages->socialMsg[0];
        RankResponse* rank = RankResponse::create();
        ASSERT_TRUE(rank->DeSerialize(R"({"rankInfos":[)" + kRankInfo + "]}"));
        line = *rank->rankInfos[0];
        // Drained inside the block, so the comparisons that follow run when the source records no
        // longer exist. A copy still tied to its source's members would show up there.
        engine::AutoreleasePool::shared().drain();
    }
    // Copy construction is tested on top of the assignment above, since each has to connect the
    // new object's keys to its own members.
    Role copied(role);
    EXPECT_EQ(copied.Serialize(), compact(parse(kRole)));
    EXPECT_EQ(SocialMsg(message).Serialize(), compact(parse(kSocialMsg)));
    EXPECT_EQ(line.Serialize(), compact(parse(kRankInfo)));
    // Fills the copy and then looks at both objects: copied.id becomes 1 while role.id stays
    // 5000000001, so the two share no members.
    ASSERT_TRUE(copied.DeSerialize(R"({"id":1})"));
    EXPECT_EQ(copied.id, 1);
    EXPECT_EQ(role.id, 5000000001);
}

}  // namespace
