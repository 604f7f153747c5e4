/*
 * Drives the tutorial layer through its Lua binding: short chunks run against the running scene,
 * and their results come back as text, "ok: " plus the value or an error message. One case checks
 * return values and refused arguments, the other walks a lesson with script calls and taps in
 * turn.
 */
#include "tests/screens/GuideFixture.h"
#include "tests/support/TovaScript.h"

using namespace engine;

namespace {
// The tutorial's pictures with the Lua runtime and the module `tova`.
class GuideScript : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        lua = openTovaScript();
    }
    // The pictures' fixture goes first, while the Lua engine still exists.
    void TearDown() override {
        GuideTest::TearDown();
        LuaEngine::destroyDefault();
    }
    // The chunk's result under pcall, with the running scene as `scene`.
    std::string call(const std::string& chunk) {
        // The scene is a local looked up anew for each chunk; what a later chunk needs must be a
        // global, as guide is below.
        return callScript(lua->getLuaState(), "local scene = Director:getInstance():getRunningScene() " + chunk);
    }
    LuaEngine* lua = nullptr;
};
}  // namespace

TEST_F(GuideScript, CreateNextAndDismissedAsTheScriptsCallThem) {
    struct Case {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return GuideLayer:create(9, scene)", "ok: nil"},
        {"return tolua.type(GuideLayer:create(1.7, scene))", "ok: GuideLayer"},
        {"return GuideLayer:create(2, scene):getZOrder()", "ok: 998"},
        {"return GuideLayer:dismissed()", "ok: false"},
        {"return GuideLayer:create(1, nil)", "ok: nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.chunk), c.result) << c.chunk;

    // Arguments are counted with self as the first: in create('one', scene) the string is number
    // 2. Calling next with a dot passes the plain node as self, hence number 1.
    struct Refused {
        const char* chunk;
        const char* function;
        int argument;
    } refused[] = {
        {"GuideLayer:create('one', scene)", "create", 2},
        {"GuideLayer:create(1, 5)", "create", 3},
        {"GuideLayer.next(Node:create())", "next", 1},
    };
    for (const Refused& c : refused) {
        const std::string result = call(c.chunk);
        EXPECT_NE(result.find(std::string("error in function '") + c.function + "'."), std::string::npos)
            << c.chunk << " gave " << result;
        EXPECT_NE(result.find("argument #" + std::to_string(c.argument) + " "), std::string::npos)
            << c.chunk << " gave " << result;
    }
}

TEST_F(GuideScript, AScriptWalksALessonToItsEnd) {
    ASSERT_EQ(call("guide = GuideLayer:create(7, scene)"), "ok: nil");
    tap(Point(5, 5));  // the example goes, the finger shows the first cell
    EXPECT_EQ(call("guide:next() guide:next() guide:next() return GuideLayer:dismissed()"), "ok: false");
    tap(Point(5, 5));
    // The flag turns with the closing tap, but the scene's children are counted only after another
    // frame.
    EXPECT_EQ(call("return GuideLayer:dismissed()"), "ok: true");
    frames(1);
    EXPECT_EQ(call("return scene:getChildrenCount()"), "ok: 0");
}
