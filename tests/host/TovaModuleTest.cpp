/*
 * Runs short Lua chunks against the `tova` module to pin how script values cross into C++ and
 * back: conversions, nil, refused arguments, freed objects and failures below the binding. A case
 * usually lists its chunks in a table of Call rows, which are run one after another and compared
 * with the expected text. The rows of a case share one Lua state, one data directory and one
 * store, so their order matters where a row writes what a later one reads. Cases that reach the
 * store call DatabaseDao::initdb() first, and those that start requests run them to their end
 * before the fixture goes.
 */
#include <lua.hpp>

#include "TempFolders.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "host/platform/CryptUtil.h"
#include "host/platform/OverlayFileUtils.h"
#include "store/DatabaseDao.h"
#include "store/StorePlatform.h"
#include "store/db/Database.h"
#include "store/db/Sqlite.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/script/LuaEngine.h"
#include "tests/scene/TestImages.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TovaScript.h"
#include "engine/io/HttpService.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
// The result is compared as a prefix, so "ok: 1" would also accept "ok: 12"; a row that needs an
// exact value has to be chosen with that in mind.
struct Call {
    const char* chunk;
    const char* result;  // what call() gives (its start), or "error: " and a text the message holds
};

// A Lua state with the engine binding and the module `tova`, over a data directory and a packaged assets folder,
// with a running scene on the test clock.
class TovaModule : public TempFolders {
protected:
    // The base fixture comes first because it makes the two folders and sets TOVA_DATA_DIR, and
    // both paths are used right after it. The script module is opened last, over file utilities
    // and a view that are already in place.
    void SetUp() override {
        TempFolders::SetUp();
        readFromAssetsFolder();
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
        // Frame and design resolution are equal, so nothing is scaled: half the screen's width is
        // 320, and pointOfScreen(0.25, 1) is 160, 960.
        engine::GLView::shared()->setFrameSize(640, 960);
        engine::GLView::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        lua = openTovaScript();
    }
    // Goes from the users to what they use: the scene is dropped while the Lua engine still
    // exists, then the engine, then the file utilities, and the folders are deleted last.
    void TearDown() override {
        engine::Director::shared()->purge();
        engine::LuaEngine::destroyDefault();
        engine::FileUtils::setShared(nullptr);
        TempFolders::TearDown();
    }

    // Globals set by one chunk are there for the next call in the same case, since both run in the
    // same state.
    std::string call(const std::string& chunk) { return callScript(lua->getLuaState(), chunk); }
    // Runs frames until no request is under way, then one more, in which the ended exchanges let go of their
    // callers.
    static void finishRequests() {
        stepUntil([] { return engine::HttpService::shared().pendingCount() == 0; },
                  [] {
                      // The engine's clock moves a sixtieth of a second per step whatever the real
                      // time, while the exchanges use real sockets. The short sleep gives them
                      // time to progress between frames.
                      engine::Director::shared()->advance(1.0 / 60);
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  });
        engine::Director::shared()->advance(1.0 / 60);
    }

    // Each chunk gives its result, or an error whose message holds the expected text (a statement's error also
    // carries the chunk's position).
    template <size_t N>
    void expectCalls(const Call (&calls)[N]) {
        for (const Call& c : calls) {
            std::string result = call(c.chunk);
            std::string expected = c.result;
            // rfind from position 0 is a starts-with test. The seven characters "error: " only
            // mark the row as a failure; what follows them may stand anywhere in the result, so a
            // position put before the message does no harm.
            if (expected.rfind("error: ", 0) == 0)
                EXPECT_NE(result.find(expected.substr(7)), std::string::npos) << c.chunk << " gave " << result;
            else
                EXPECT_EQ(result.substr(0, expected.size()), expected) << c.chunk << " gave " << result;
        }
    }

    engine::LuaEngine* lua = nullptr;
};

}  // namespace

// A colon call passes the class table as argument 1. With a dot, widthOfScreen(0.5) puts the
// number in that place and is refused. Nil is accepted where a node is expected but not where a
// number is.
TEST_F(TovaModule, StaticFunctionsTakeTheClassTableFirstAndCheckTheirArguments) {
    // The length is given because the text holds a NUL, at which the constructor would otherwise
    // stop. The file has 4 bytes, and the script sees 2.
    write(assetsDir + "lvl9", std::string("lv\0l", 4));
    // One file lies in each folder, so the exist() row shows that only the data directory is
    // looked at.
    write(dataDir + "seen", "1");
    Call calls[] = {
        {"return LayoutUtil:widthOfScreen(0.5)", "ok: 320"},
        {"local p = LayoutUtil:pointOfScreen(0.25, 1) return p.x, p.y", "ok: 160, 960"},
        {"local n = Node:create() n:setContentSize(Size(10, 20)) return LayoutUtil:heightOfNode(n, 0.5)", "ok: 10"},
        {"return ResourceMgr:getText('unknown')", "ok: "},
        {"return ResourceMgr:getDefaultTextFont(), ResourceMgr:getSystemTextFont()", "ok: Vivian, Thonburi-Bold"},
        {"return #ResourceMgr:readFile('lvl9')", "ok: 2"},  // a result string ends at its first NUL
        {"return FileUtil:exist('seen'), FileUtil:exist('lvl9')", "ok: true, false"},
        {"return GamePlatform:getAppPlatform()", "ok: android"},
        {"return InternationalUtil:getSystemLanguage()", "ok: zh-Hans"},
        {"return LayoutUtil.widthOfScreen(0.5)", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:widthOfScreen('x')", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:widthOfScreen(0.5, 1)", "error: error in function 'widthOfScreen'."},
        {"return LayoutUtil:pointOfNode(nil, 1, 1).x", "ok: 0"},  // nil is a null node, measured as empty
        {"return LayoutUtil:pointOfScreen(nil, 1)", "error: error in function 'pointOfScreen'."},
        {"return FileUtil:exist()", "error: error in function 'exist'."},
    };
    expectCalls(calls);
}

// A game keeps files of its own in the data directory by relative names; a name that would leave it, or that no
// file system takes as typed, is refused with an error.
TEST_F(TovaModule, FileUtilWritesAndReadsFilesOfTheDataDirectory) {
    // The rows build on each other: best.txt is read as 7 before it becomes 12, and writing
    // "saves/slot 1.json" creates the folder that the later rows try to read and write as a file.
    // An absent file gives nil and a failed write gives false, while a refused name raises an
    // error.
    write(dataDir + "best.txt", "7");
    Call calls[] = {
        {"return FileUtil:readFile('best.txt')", "ok: 7"},
        {"return FileUtil:writeFile('best.txt', '12'), FileUtil:readFile('best.txt')", "ok: true, 12"},
        {"return FileUtil:writeFile('saves/slot 1.json', '{}'), FileUtil:exist('saves/slot 1.json')", "ok: true, true"},
        {"return FileUtil:readFile('none.txt')", "ok: nil"},
        {"return FileUtil:readFile('saves')", "ok: nil"},  // a folder is no file
        {"return FileUtil:writeFile('saves', 'x')", "ok: false"},
        {"return FileUtil:getDataDir() == os.getenv('TOVA_DATA_DIR')", "ok: true"},
        {"return FileUtil:writeFile('../escape.txt', 'x')", "error: refuses the name \"../escape.txt\": the name holds \"..\""},
        {"return FileUtil:writeFile('/tmp/x.txt', 'x')", "error: the name starts with \"/\""},
        {"return FileUtil:readFile('a\\nb')", "error: the name holds a control character"},
        {"return FileUtil:writeFile('', 'x')", "error: the name is empty"},
        {"return FileUtil:writeFile('saves/', 'x')", "error: the name ends with \"/\""},
        {"return FileUtil:writeFile('x.txt')", "error: error in function 'writeFile'."},
    };
    expectCalls(calls);
    // Read from disk by the test itself, so the check does not rest on FileUtil agreeing with its
    // own writes.
    EXPECT_EQ(read(dataDir + "best.txt"), "12");
    // This is where "../escape.txt" would land, one folder above the data directory.
    EXPECT_FALSE(std::filesystem::exists(root / "escape.txt"));
    // nothing is left under the hidden names the writes went through
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// The records filled here in C++ are those the chunks only read; user, time, level store, prop
// store and badge records are written by the chunks themselves. The user row changes the coins
// from 40 to 99 after saving and still reads 40 back.
TEST_F(TovaModule, StoreFunctionsPassRecordsByCopy) {
    DatabaseDao::initdb();
    LevelInfo level;
    level.setLid(4);
    level.setInitKills("k");
    DatabaseDao::setLevelInfo(level);
    CommonInfo common;
    common.setMkey("motd");
    common.setMvalue("hello");
    DatabaseDao::setCommonInfo(common);
    ProductInfo product;
    product.setPid(9);
    // getProductInfos selects by this type: 2 finds the one product, 3 finds none.
    product.setType(2);
    product.setPrice(6.5);
    DatabaseDao::setProductInfo(product);
    PropInfo prop;
    prop.setPropId(3);
    prop.setName("hammer");
    DatabaseDao::setPropInfo(prop);
    ScoreConfigInfo score;
    score.setScid(1);
    // 1.5 has an exact float form, so it prints in Lua without stray digits.
    score.setQueen(1.5f);
    DatabaseDao::setScoreConfigInfo(score);
    // The number rows fix the conversions. A status of 2147483648 + 5 wraps in 32 bits: 2147483653
    // - 4294967296 = -2147483643. A life of -2.9 is cut toward zero to -2. The update time
    // 1700000000123 is too large for 32 bits and must come back whole.
    Call calls[] = {
        {"local u = UserInfo:create() return u:getId(), u:getNickname()", "ok: 0, "},
        {"local u = UserInfo:create() return u:getMoney(), u:getUpdateTime()", "ok: 0, 0"},
        {"local u = UserInfo:create() u:setId(5) u:setNickname('ann') u:setLife(3) u:setCoin(40) "
         "DatabaseDao:setUserInfo(u) u:setCoin(99) local s = DatabaseDao:getUserInfo(5) "
         "return s:getCoin(), s:getNickname()",
         "ok: 40, ann"},  // the store kept its own copy
        {"return DatabaseDao:getUserInfo(6)", "ok: nil"},
        {"local t = TimeInfo:create() t:setRid(5) t:setUpdateTime(1700000000123) DatabaseDao:setTimeInfo(t) "
         "return DatabaseDao:getTimeInfo(5):getUpdateTime()",
         "ok: 1700000000123"},
        {"local l = LevelStoreInfo:create() l:setLid(2) l:setScore(900) l:setStars(3) DatabaseDao:setLevelStoreInfo(l) "
         "return DatabaseDao:getLevelStoreInfo(2):getStars(), DatabaseDao:getLevelStoreInfos():count()",
         "ok: 3, 1"},
        {"local p = PropStoreInfo:create() p:setGoodId(7) p:setCountNum(2) DatabaseDao:setPropStoreInfo(p) "
         "return DatabaseDao:getPropStoreInfo(7):getCountNum(), DatabaseDao:getPropStoreInfos():count()",
         "ok: 2, 1"},
        {"local b = BadgeStoreInfo:create() b:setBid('b1') b:setCount(2) DatabaseDao:setBadgeStoreInfo(b) "
         "return DatabaseDao:getBadgeStoreInfos():count()",
         "ok: 1"},
        {"return DatabaseDao:getLevelInfo(4):getInitKills()", "ok: k"},
        {"return DatabaseDao:getCommonInfo('motd'):getMvalue()", "ok: hello"},
        {"return DatabaseDao:getProductInfos(2):count(), DatabaseDao:getProductInfos(3):count()", "ok: 1, 0"},
        {"return DatabaseDao:getPropInfo(3):getName(), DatabaseDao:getPropInfos():count()", "ok: hammer, 1"},
        {"return DatabaseDao:getPropInfo(1)", "ok: nil"},
        {"return DatabaseDao:getScoreConfigInfo(1):getQueen()", "ok: 1.5"},
        {"return DatabaseDao:getBadgeInfos():count()", "ok: 0"},
        {"return DatabaseDao:getUserId()", "ok: 0"},
        {"local u = UserInfo:create() u:setStatus(2147483648 + 5) return u:getStatus()", "ok: -2147483643"},
        {"local u = UserInfo:create() u:setLife(-2.9) return u:getLife()", "ok: -2"},
        {"DatabaseDao:setUserInfo(nil)", "error: error in function 'setUserInfo'."},
        {"DatabaseDao:getUserInfo('x')", "error: error in function 'getUserInfo'."},
        {"UserInfo:create():setNickname(3, 4)", "error: error in function 'setNickname'."},
        {"UserInfo.getLife(nil)", "error: invalid 'self' in function 'getLife'"},
    };
    expectCalls(calls);
}

// Records a script kept past the frame that made them: the host objects are gone, the Lua values stay.
TEST_F(TovaModule, FreedRecordsPassedToTheStoreAreRefusedAsArgumentErrors) {
    DatabaseDao::initdb();
    // `kept` is a global, so the Lua values stay reachable after this chunk ends and the later
    // rows can pass them on.
    ASSERT_EQ(call("kept = {UserInfo:create(), TimeInfo:create(), LevelStoreInfo:create(), PropStoreInfo:create(), "
                   "BadgeStoreInfo:create()} return #kept"),
              "ok: 5");
    // Does what the end of a frame would do: the pool lets go of the records that create() made.
    // Without it the objects would still be alive and the rows below would succeed.
    engine::AutoreleasePool::shared().drain();
    // A freed record is reported by position when it is passed as an argument, but as an invalid
    // 'self' when a method is called on it. The first row holds the whole message, with its line
    // break and indentation.
    Call calls[] = {
        {"DatabaseDao:setUserInfo(kept[1])",
         "error: error in function 'setUserInfo'.\n     argument #2 is a freed 'UserInfo'; 'UserInfo' expected."},
        {"DatabaseDao:setTimeInfo(kept[2])", "error: argument #2 is a freed 'TimeInfo'; 'TimeInfo' expected."},
        {"DatabaseDao:setLevelStoreInfo(kept[3])", "error: error in function 'setLevelStoreInfo'."},
        {"DatabaseDao:setPropStoreInfo(kept[4])", "error: error in function 'setPropStoreInfo'."},
        {"DatabaseDao:setBadgeStoreInfo(kept[5])", "error: error in function 'setBadgeStoreInfo'."},
        {"kept[1]:getLife()", "error: invalid 'self' in function 'getLife'"},
    };
    expectCalls(calls);
    // nothing reached the store
    EXPECT_EQ(DatabaseDao::getUserInfos()->count(), 0u);
    EXPECT_EQ(DatabaseDao::getLevelStoreInfos()->count(), 0u);
    EXPECT_EQ(DatabaseDao::getPropStoreInfos()->count(), 0u);
    EXPECT_EQ(DatabaseDao::getBadgeStoreInfos()->count(), 0u);
}

// Argument errors name what the script can see: the Lua class of a wrapper, a missing argument as missing, an
// extra one as extra; a failure of the store arrives with its own message.
TEST_F(TovaModule, ErrorsNameTheirCauseInTheScriptsTerms) {
    DatabaseDao::initdb();
    // A second connection to the store's own file, opened with the same key. The flags do not
    // include creation, so initdb() must have made the file before this line.
    db::Database store(dataDir + "tovaMbz.db", StorePlatform::storeKey(), SQLITE_OPEN_READWRITE);
    // The trigger becomes part of the database file, so the store's own inserts meet it too. ABORT
    // undoes the insert and hands back the given text, which is why getTimeInfo(3) finds nothing
    // afterwards.
    store.connection()->execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON TimeInfo BEGIN SELECT RAISE(ABORT, 'time rows are refused'); END");
    // A missing argument and an explicit nil at the same position are told apart. The punctuation
    // after the function's name also differs: a period when the arguments are refused, a colon
    // when the call itself failed and its own message follows.
    Call calls[] = {
        {"ResourceMgr.getText('k')", "error: argument #1 is 'string'; 'ResourceMgr' expected."},
        {"ResourceMgr:getText(ResourceMgr)", "error: argument #2 is 'class ResourceMgr'; 'string' expected."},
        {"AnimationUtil:createFrameAnimation(Node:create(), 1)",
         "error: error in function 'createFrameAnimation'.\n     argument #4 is missing; 'Point' expected."},
        {"AnimationUtil:createFrameAnimation(Node:create(), 1, nil)", "error: argument #4 is 'nil'; 'Point' expected."},
        {"FileUtil:exist('a', 'b')", "error: argument #3 is 'string'; no more arguments expected."},
        {"local t = TimeInfo:create() t:setRid(3) DatabaseDao:setTimeInfo(t)",
         "error: error in function 'setTimeInfo': time rows are refused"},
        {"return DatabaseDao:getTimeInfo(3)", "ok: nil"},
        // a name shared by overloads: the error lists them as the reference does
        {"Sprite:create({})", "error: error in function 'create': no overload (create00 to create02) takes these "
                             "arguments; create00 says:\n     argument #2 is 'table'; no more arguments expected."},
        {"MessageDlg:create02('bk.png', 'title')", "error: error in function 'create02'.\n     argument #4 is missing"},
    };
    expectCalls(calls);
}

TEST_F(TovaModule, AnalyticsTakeADotAndAudioAndDataFilesReachTheManager) {
    DatabaseDao::initdb();
    // Five bytes with a NUL in the middle, encrypted on disk; the script gets back "ab", the part
    // before the NUL.
    write(dataDir + "secret", *CryptUtil::encryptData(std::string("ab\0cd", 5)));
    // startLevel, setUserId and useStatistics take no class table, so a colon call shifts it into
    // the place of the level and is refused; umengFeedback is called with a colon. The audio rows
    // depend on their order: playMusic turns both music and sound on, and stopSound then turns
    // sound off.
    Call calls[] = {
        {"Statistics.startLevel(3) Statistics.setUserId(12) Statistics.useStatistics('p', 1, 2.5) return 1", "ok: 1"},
        {"Statistics:umengFeedback() return 1", "ok: 1"},
        {"Statistics:startLevel(3)", "error: error in function 'startLevel'."},
        {"return ResourceMgr:musicIsPlaying()", "ok: false"},  // no settings row yet
        {"ResourceMgr:playMusic() return ResourceMgr:musicIsPlaying(), ResourceMgr:soundIsPlaying()", "ok: true, true"},
        {"ResourceMgr:stopSound() return ResourceMgr:soundIsPlaying()", "ok: false"},
        {"return ResourceMgr:readCryptFile('secret')", "ok: ab"},  // a result string ends at its first NUL
        {"return ResourceMgr:readCryptFile('missing')", "ok: "},
        {"SDKInterface:login(nil)", "error: error in function 'login'."},
    };
    expectCalls(calls);
}

TEST_F(TovaModule, ToolkitFunctionsConvertTheirArgumentsAndReportUnderTheirScriptNames) {
    // A real picture for the OOSprite rows, which load body.png by name from the assets folder.
    writeRedPng(assetsDir + "body.png");
    write(assetsDir + "green_line.plist",
          "<plist version=\"1.0\"><dict><key>maxParticles</key><real>1</real><key>duration</key><real>1</real>"
          "</dict></plist>");
    // The id of a line is text read as a number: ' 12' and '12' both give tag 12, and the second
    // call leaves the parent with one child. A sprite made from two pictures has one child, and
    // setting a single picture again takes it away.
    Call calls[] = {
        {"local p = Node:create() local a = AnimationUtil:createFrameAnimation(p, 1, Point(1, 2)) "
         "return a ~= nil, p:getChildren():objectAtIndex(0):getTag()", "ok: true, -1"},
        {"return AnimationUtil:createClearAnimation(Node:create(), 1, Array:create())", "ok: nil"},
        {"local p = Node:create() AnimationUtil:createLine(p, ' 12', Point(0, 0), Point(5, 0), 0) "
         "AnimationUtil:createLine(p, '12', Point(0, 0), Point(5, 0), 0) "
         "return p:getChildrenCount(), p:getChildByTag(12) ~= nil", "ok: 1, true"},
        {"local p = Node:create() AnimationUtil:createLine(p, 'x', Point(0, 0), Point(5, 0), 0.9) "
         "return p:getChildByTag(0) ~= nil", "ok: true"},  // a letter reads as 0; the colour truncates to 0
        {"return AnimationUtil:createLineAnimation(Node:create(), 1, Point(0, 0)) ~= nil", "ok: true"},
        {"return AnimationUtil:createLine(Node:create(), '1', nil, Point(0, 0), 0)",
         "error: error in function 'createLine'."},
        {"return Line:create(Node:create(), 1, Array:create(), 3)", "error: error in function 'create'."},
        {"return tolua.type(Line:create(Node:create(), 1, Array:create(), function() end))", "ok: Line"},
        {"local s = OOSprite:create01('body.png', 'body.png') return tolua.type(s), s:getChildrenCount()",
         "ok: OOSprite, 1"},
        {"local s = OOSprite:create00('body.png') s:setFrameIds(3, 4) s:shake('') return s:isShaking()", "ok: true"},
        {"local s = OOSprite:create00('body.png') s:setDisplayFrame01('body.png', 'body.png') "
         "s:setDisplayFrame00('body.png') return s:getChildrenCount()", "ok: 0"},
        {"return OOSprite:create00()", "error: error in function 'create00'."},
        {"return OOSprite.create01('body.png', 'body.png')", "error: error in function 'create01'."},
        {"return OOSprite:create00('body.png'):setDisplayFrame01(1)", "error: error in function 'setDisplayFrame01'."},
        {"local l = BorderLabel:create('a', 'Vivian', 18, 2, Color3B(0, 0, 0)) l:setString('bc') "
         "return tolua.type(l), l:getString()", "ok: BorderLabel, bc"},
        {"return BorderLabel:create('a', 'Vivian', 18, 2, nil)", "error: error in function 'create'."},
    };
    // Stricter than expectCalls: an error must match from its first character, with "error: " as
    // part of the text. That works because the failing chunks here are `return` expressions, whose
    // message carries no position; write new error rows the same way.
    for (const Call& c : calls) {
        std::string result = call(c.chunk);
        EXPECT_EQ(result.substr(0, std::string(c.result).size()), c.result) << c.chunk << " gave " << result;
    }
}

TEST_F(TovaModule, TheMapIsCreatedWithATapFunctionAndNamesThePlayersFigure) {
    DatabaseDao::initdb();
    // The tap function may be left out or nil, but a value of another type is refused and not
    // treated as absent.
    Call calls[] = {
        {"return tolua.type(MapLayer:create(function() end))", "ok: MapLayer"},
        {"return MapLayer:create(3)", "error: error in function 'create'."},
        // no tap function: levels take no taps
        {"return tolua.type(MapLayer:create(nil))", "ok: MapLayer"},
        {"return tolua.type(MapLayer:create())", "ok: MapLayer"},
        {"return MapLayer:getFigureUrl()", "ok: d41d8cd98f00b204e9800998ecf8427e"},  // the empty address's
    };
    expectCalls(calls);
}

// The flows' orders go to a port that refuses them, so each flow ends (and is freed) once its order fails.
TEST_F(TovaModule, StoreFlowsCheckTheirArgumentsAndEndWhenTheirOrderFails) {
    // Declared before the chunks run and alive to the end of the case, since the address in
    // TOVA_SERVER is built from its port.
    RefusingPort refusing;
    ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(refusing.port) + "/tova/").c_str(), 1);
    DatabaseDao::initdb();
    // The two creators of Payer are not interchangeable: create needs a function and create01
    // refuses one. For pay, a self of the wrong class and a nil self give different messages.
    Call calls[] = {
        {"local f = PayLayer:create() f:pay(2, 3) return tolua.type(f)", "ok: PayLayer"},
        {"local f = Payer:create(function() end) f:pay(101) return tolua.type(f)", "ok: Payer"},
        {"local f = Payer:create01() f:pay(101) return tolua.type(f)", "ok: Payer"},
        {"return PayLayer:create(1)", "error: error in function 'create'."},
        {"return Payer:create(3)", "error: error in function 'create'."},
        {"return Payer:create()", "error: error in function 'create'."},
        {"return Payer:create01(function() end)", "error: error in function 'create01'."},
        {"return PayLayer.pay(Node:create(), 2, 3)", "error: error in function 'pay'."},
        {"return Payer.pay(nil, 101)", "error: invalid 'self' in function 'pay'"},
    };
    expectCalls(calls);
    // The orders outlive the chunks that started them, so they are run out while the port and
    // TOVA_SERVER are still in place.
    finishRequests();
    // Read after the extra frame, so a request started by a flow as it ended would show up here.
    EXPECT_EQ(engine::HttpService::shared().pendingCount(), 0);
    ::unsetenv("TOVA_SERVER");
}

TEST_F(TovaModule, BadgePanelAndCurtainAreMadeOnTheirParent) {
    DatabaseDao::initdb();
    // BadgeLayer joins its parent inside create, as the child count of 1 shows without any
    // addChild. A nil parent gives nil and no error, whereas a dot call puts the node in the class
    // table's place and is refused.
    Call calls[] = {
        {"local p = Node:create() local b = BadgeLayer:create(p) "
         "return tolua.type(b), p:getChildrenCount()", "ok: BadgeLayer, 1"},
        {"local p = Node:create() local c = CurtainLayer:create(p) c:open() c:close() "
         "return tolua.type(c), c:getZOrder()", "ok: CurtainLayer, 998"},
        {"return BadgeLayer:create(nil)", "ok: nil"},
        {"return CurtainLayer.create(Node:create())", "error: error in function 'create'."},
    };
    expectCalls(calls);
}

TEST_F(TovaModule, SocialPanelIndicatorAndRankingAreMadeOnTheirParents) {
    RefusingPort refusing;  // the indicator's and the ranking's requests fail at once
    ::setenv("TOVA_SERVER", ("http://127.0.0.1:" + std::to_string(refusing.port) + "/tova/").c_str(), 1);
    DatabaseDao::initdb();
    // SocialLayer with 9 as its second argument gives nil and leaves the parent with no child, so
    // a failed creation has no trace to remove. RankNode takes a MessageDlg as its parent; a plain
    // Node is an argument error.
    Call calls[] = {
        {"local p = Node:create() local s = SocialLayer:create(p, 2) "
         "return tolua.type(s), p:getChildrenCount()", "ok: SocialLayer, 1"},
        {"local p = Node:create() local m = MessageLayer:create(p) return tolua.type(m), m:getTag()",
         "ok: MessageLayer, 2000"},
        {"local d = MessageDlg:create00('', '') local r = RankNode:create(d, 3, 0) "
         "return tolua.type(r), r:getContentSize().width", "ok: RankNode, 580"},
        {"return SocialLayer:create(nil, 1)", "ok: nil"},
        {"local p = Node:create() return SocialLayer:create(p, 9), p:getChildrenCount()", "ok: nil, 0"},
        {"return RankNode:create(Node:create(), 1, 0)", "error: error in function 'create'."},
        {"return MessageLayer.create(Node:create())", "error: error in function 'create'."},
    };
    expectCalls(calls);
    // Ends the requests while the refusing port still exists and before TOVA_SERVER is unset.
    finishRequests();
    ::unsetenv("TOVA_SERVER");
}

// Unlike the badge and social panels, this layer is added by the chunk itself, and the count of 1
// is read after that. Both functions are required: a number in place of the second, or no second
// at all, is refused. The case checks what create accepts, not when the functions run.
TEST_F(TovaModule, LoadingScreenTakesItsParentAndTwoStartFunctions) {
    Call calls[] = {
        {"local s = Scene:create() local l = LoadingLayer:create(s, function() end, function() end) "
         "s:addChild(l) return tolua.type(l), s:getChildrenCount()", "ok: LoadingLayer, 1"},
        {"return LoadingLayer:create(Scene:create(), function() end, 2)", "error: error in function 'create'."},
        {"return LoadingLayer:create(Scene:create(), function() end)", "error: error in function 'create'."},
        {"return LoadingLayer.create(Scene:create(), function() end, function() end)",
         "error: error in function 'create'."},
    };
    expectCalls(calls);
}
