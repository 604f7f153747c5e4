/*
 * Checks what happens to the stored profile, the friends and the two possible hearers when the
 * answer to a binding request arrives. The tests build an answer, hand it to callBackFun and then
 * look at the database, the recorded script events and the listener. A callback object carries
 * only the script handler number it was built with; the native target is static state that
 * outlives it, so the fixture clears it after each test. A good answer is stored whichever hearer
 * gets it, a failed one leaves the store as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "protocol/LoginMessages.h"
#include "protocol/SDKHttpCallback.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/UserInfo.h"
#include "tests/host/TempFolders.h"
#include "tests/scene/RecordingScriptEngine.h"

namespace {

const int64_t kPlayer = 41;

// Counts the binding answers the native listener hears.
struct Listener : engine::Object {
    // Keeps bare pointers without retaining them; the tests compare them by identity to see that
    // the very same answer was passed on.
    void heard(engine::Object* response) { answers.push_back(response); }
    std::vector<engine::Object*> answers;
};

// A store of its own holding the player's profile, and a recording script runtime.
class BindingAnswerTest : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        DatabaseDao::initdb();
        UserInfo profile;
        profile.setId(kPlayer);
        profile.setNickname("device player");
        profile.setLife(4);
        profile.setCoin(30);
        profile.setPayTimes(2);
        DatabaseDao::setUserInfo(profile);
        DatabaseDao::setUserId(kPlayer);
        engine::ScriptEngineManager::setCurrent(&script);
        listener = new Listener;
    }
    // The target is cleared before the listener is released, so the static callback state never
    // names a freed object. The script engine is a member of the fixture, so the manager has to
    // let go of it before the fixture is destroyed. Draining the pool keeps autoreleased objects
    // of one test from living into the next.
    void TearDown() override {
        SDKHttpCallback::setupTarget(nullptr, nullptr);
        listener->release();
        engine::ScriptEngineManager::setCurrent(nullptr);
        engine::AutoreleasePool::shared().drain();
        DatabaseDao::setUserId(0);
        TempFolders::TearDown();
    }

    // Friend 8 carries the text "null" as its picture address, which has to be stored as an empty
    // string; the address of friend 7 is stored as it is.
    static BindingResponse* answer(const std::string& resCode) {
        BindingResponse* response = BindingResponse::create();
        response->resCode = resCode;
        response->role.id = kPlayer;
        response->role.nickname = "Kai";
        response->role.life = 9;  // not the profile's: the binding keeps the stored lives
        for (auto [uid, url] : {std::pair<int64_t, const char*>{7, "http://pics/7.png"}, {8, "null"}}) {
            auto* entry = new Friend;
            entry->uid = uid;
            entry->figureUrl = url;
            entry->level = 3;
            entry->nickname = "friend " + std::to_string(uid);
            response->friendsList.push_back(entry);
        }
        return response;
    }
    // The nickname comes from the answer, while coins and pay times stay those of SetUp. A failing
    // ASSERT leaves just this helper, so the calling test goes on.
    static void expectBound() {
        UserInfo* stored = DatabaseDao::getUserInfo(kPlayer);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->getStatus(), 106);
        EXPECT_EQ(stored->getNickname(), "Kai");
        EXPECT_EQ(stored->getLife(), 4);
        EXPECT_EQ(stored->getCoin(), 30);
        EXPECT_EQ(stored->getPayTimes(), 2);
        ASSERT_NE(DatabaseDao::getFriend(8), nullptr);
        EXPECT_EQ(DatabaseDao::getFriend(7)->getFigureUrl(), "http://pics/7.png");
        EXPECT_EQ(DatabaseDao::getFriend(8)->getFigureUrl(), "");
        EXPECT_EQ(DatabaseDao::getFriend(8)->getNickName(), "friend 8");
    }
    static void expectUnbound() {
        EXPECT_EQ(DatabaseDao::getUserInfo(kPlayer)->getStatus(), 0);
        EXPECT_EQ(DatabaseDao::getUserInfo(kPlayer)->getNickname(), "device player");
        EXPECT_EQ(DatabaseDao::getFriendList()->count(), 0u);
    }

    RecordingScriptEngine script;
    Listener* listener = nullptr;
};

TEST_F(BindingAnswerTest, AnOkAnswerGoesToTheScriptHandlerOrElseToTheNativeListenerOnce) {
    SDKHttpCallback::setupTarget(listener, &Listener::heard);
    BindingResponse* response = answer("OK");

    SDKHttpCallback(7).callBackFun(response);
    expectBound();
    EXPECT_EQ(script.booleanEvents, (std::vector<std::pair<int, bool>>{{7, true}}));
    EXPECT_TRUE(listener->answers.empty());
    EXPECT_TRUE(SDKHttpCallback::hasTarget());  // the script took it: the listener waits for the next answer

    // -1 means no script handler, so the listener is called and its registration is used up.
    // Applying the same answer a second time leaves the same stored values.
    SDKHttpCallback(-1).callBackFun(response);
    expectBound();
    EXPECT_EQ(script.booleanEvents.size(), 1u);
    EXPECT_EQ(listener->answers, (std::vector<engine::Object*>{response}));
    EXPECT_FALSE(SDKHttpCallback::hasTarget());

    SDKHttpCallback(-1).callBackFun(response);
    EXPECT_EQ(listener->answers.size(), 1u);  // one-shot
}

TEST_F(BindingAnswerTest, AFailedBindingStoresNothingAndOnlyTheNativeListenerHearsIt) {
    // The target is set again in each pass because a delivery uses it up. Handler 7 is given, yet
    // the script is not told. Without an answer the listener is still called, with a null
    // response.
    for (engine::Object* response :
         {static_cast<engine::Object*>(nullptr), static_cast<engine::Object*>(answer("DENIED"))}) {
        SCOPED_TRACE(response ? "DENIED" : "no answer");
        listener->answers.clear();
        SDKHttpCallback::setupTarget(listener, &Listener::heard);
        SDKHttpCallback(7).callBackFun(response);
        expectUnbound();
        EXPECT_TRUE(script.booleanEvents.empty());
        EXPECT_EQ(listener->answers, (std::vector<engine::Object*>{response}));
        EXPECT_FALSE(SDKHttpCallback::hasTarget());
    }
}

TEST_F(BindingAnswerTest, AnOkAnswerWithoutAStoredProfileStoresOnlyTheFriends) {
    // The current user becomes 42, who has no stored profile, while the role in the answer keeps
    // id 41. No profile may be created for 42.
    DatabaseDao::setUserId(kPlayer + 1);
    SDKHttpCallback(7).callBackFun(answer("OK"));
    EXPECT_EQ(DatabaseDao::getUserInfo(kPlayer + 1), nullptr);
    EXPECT_EQ(DatabaseDao::getFriendList()->count(), 2u);
    EXPECT_EQ(script.booleanEvents.size(), 1u);
}

}  // namespace
