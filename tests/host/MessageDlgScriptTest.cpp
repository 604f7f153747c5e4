/*
 * Drives the message dialog from Lua chunks and checks both ends: the text a chunk gives back and
 * the dialog it leaves in the running scene. A chunk goes through call() into the Lua state of its
 * case and comes back as "ok: " with the returned values, or as an error text. The last case then
 * works from the C++ side, tapping buttons and reading through further chunks what the Lua
 * functions recorded in globals.
 */
#include "engine/scene/MenuItem.h"
#include "tests/screens/DialogFixture.h"
#include "tests/support/TovaScript.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/SoundMenu.h"

using namespace engine;

namespace {
// The dialog pictures with the Lua runtime and the module `tova`.
class DialogScript : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        lua = openTovaScript();
    }
    // The base fixture is torn down while the Lua engine still exists, because dialogs made by a
    // chunk can hold Lua functions as callbacks.
    void TearDown() override {
        DialogTest::TearDown();
        LuaEngine::destroyDefault();
    }
    std::string call(const std::string& chunk) { return callScript(lua->getLuaState(), chunk); }
    LuaEngine* lua = nullptr;
};
}  // namespace

// Numbers lose their fraction toward zero on the way in: create01 with -3.9 gives priority -3, not
// -4. That row reads "false-3" because the chunk joins the two values without a separator.
TEST_F(DialogScript, CreatorsFillWhatTheirFormLeavesOut) {
    struct Case {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"local d = MessageDlg:create00('', 't') return d:isVisible()", "ok: false"},
        {"local d = MessageDlg:create00('', 't', true) return d:getTouchPriority()", "ok: -128"},
        {"local d = MessageDlg:create01('', 't', -3.9) return tostring(d:isVisible()) .. d:getTouchPriority()",
         "ok: false-3"},
        {"return MessageDlg:create02('', 't', 'm', true):getTouchPriority()", "ok: -128"},
        {"return MessageDlg:create03('', 't', 'm'):isVisible()", "ok: false"},
        {"return MessageDlg:create04('', 't', Director:getInstance():getRunningScene()):getTouchPriority()", "ok: 0"},
        {"return MessageDlg:create05('', 't', 5, true, false):getScale()", "ok: 1"},
        {"return tolua.type(MessageDlg:create00('', 't'))", "ok: MessageDlg"},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.chunk), c.result) << c.chunk;
}

// Positions count the value before the colon as 1, so in create00('', 't', 1) the surplus 1 is
// argument 4. Called with a dot, the class table is absent and the empty string is refused at
// position 1. A position past the last value given, such as 5 for addButton00 with three values,
// means that argument is missing.
TEST_F(DialogScript, BadArgumentsAreRefusedUnderTheNameTheScriptCalled) {
    struct Case {
        const char* chunk;
        const char* function;  // as the error names it
        int argument;          // the offending position, 0 for a bad self
    } cases[] = {
        {"MessageDlg:create00('', 't', 1)", "create00", 4},
        {"MessageDlg.create00('', 't')", "create00", 1},
        {"MessageDlg:create01('', 't', true, true)", "create01", 4},
        {"MessageDlg:create04('', 't', nil, 'x')", "create04", 5},
        {"MessageDlg:create05('', 't', 1, false, false, 9)", "create05", 7},
        {"local d = MessageDlg:create00('', 't') d:addButton01('a.png', 'b.png', nil, true, function() end)",
         "addButton01", 4},
        {"local d = MessageDlg:create00('', 't') d:addButton00('a.png', 'b.png', true)", "addButton00", 5},
        {"local d = MessageDlg:create00('', 't') d:addButton05('k', 'a.png', 'b.png', true)", "addButton05", 6},
        {"local d = MessageDlg:create00('', 't') d:show(true)", "show", 2},
        {"local d = MessageDlg:create00('', 't') d:setOnDismissListener(function() end)", "setOnDismissListener", 2},
    };
    for (const Case& c : cases) {
        const std::string result = call(c.chunk);
        const std::string named = std::string("error in function '") + c.function + "'.";
        EXPECT_NE(result.find(named), std::string::npos) << c.chunk << " gave " << result;
        // The closing space keeps a search for #1 from matching #10.
        EXPECT_NE(result.find("argument #" + std::to_string(c.argument) + " "), std::string::npos)
            << c.chunk << " gave " << result;
    }
}

TEST_F(DialogScript, ScriptButtonsAndListenersCallTheirFunctions) {
    ASSERT_EQ(call(R"(
        dialog = MessageDlg:create03('', 'Title', 'Body', true, false)
        dialog:addButton00('btn_green.png', 'btn_green.png', false, function(tag, item) stays = (stays or 0) + 1 end)
        dialog:addButton02('btn_sure', 'btn_gray.png', 'btn_gray.png', true, function() closed = true end, Point(0, 0))
        dialog:setOnDismissListener(CallFunc:create(function() told = (told or 0) + 1 end))
        dialog:setTitle('Other')
    )"),
              "ok: nil");
    frames(1);
    ASSERT_EQ(dialogs().size(), 1u);
    MessageDlg* dialog = dialogs().front();
    EXPECT_EQ(dialog->getTitle()->getString(), "Other");
    Node* stay = dialog->getButtonRow()->getChildren().at(0);
    Node* close = dialog->getButtonRow()->getChildren().at(1);
    tap(centreOf(stay));
    // The second tap can count only if the first left the dialog open, which is what false as the
    // third argument asks for.
    tap(centreOf(stay));
    EXPECT_EQ(call("return stays"), "ok: 2");
    EXPECT_EQ(call("return told"), "ok: nil");
    tap(centreOf(close));
    frames(1);
    EXPECT_EQ(call("return closed"), "ok: true");
    EXPECT_EQ(call("return told"), "ok: 1");
    EXPECT_TRUE(dialogs().empty());

    // The receiver of loading is not used: the standard network wait joins the running scene.
    EXPECT_EQ(call("local d = MessageDlg:create04('', '', Node:create()) d:loading()"), "ok: nil");
    // The first dialog is gone by now, so this one came from loading().
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs().front()->getContentRectSize(), Size(360, 120));
}
