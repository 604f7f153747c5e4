/*
 * Feeds small input scripts as text to InputScript, drives update() with hand-picked times and
 * compares the calls reaching a recording sink with an expected list. The scripts that parse are
 * checked for order, finger positions or end time, the refused ones for the line number and
 * wording of their error. No window or real clock takes part: a test passes each moment as a
 * number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/InputScript.h"

namespace {

// Writes down what the script does, one line per call.
struct Recorder : InputScript::Sink {
    std::vector<std::string> calls;
    void touch(Phase phase, const engine::Point& at) override {
        const char* name = phase == Phase::Began ? "began" : phase == Phase::Moved ? "moved" : "ended";
        char line[64];
        // %g drops a trailing ".0", so 320.0 is recorded as "320"; a line too long for the buffer
        // is cut, not overrun.
        std::snprintf(line, sizeof line, "%s %g %g", name, at.x, at.y);
        calls.push_back(line);
    }
    void key(const std::string& name) override { calls.push_back("key " + name); }
    void text(const std::string& text) override { calls.push_back("text " + text); }
    void screenshot(const std::string& path) override { calls.push_back("screenshot " + path); }
    void dump(const std::string& path) override { calls.push_back("dump " + path); }
    void quit() override { calls.push_back("quit"); }
};

TEST(InputScriptTest, CommandsRunOnTheFrameTheirTimeIsReached) {
    std::string error;
    auto script = InputScript::parse(R"(
        # a comment, then commands out of order, some with a note after them
        at 0.5 key back
        at 0.1 tap 320 192   # the play button
        at 0.5 text "say \"hi\" \\ there #1" # the '#' inside the quotes is text
        at 0.6 screenshot out/a#b.png
        at 0.6 dump out/a.json	# after a tab
        at 0.7 key F6 # back, menu, or a key name
        at 0.8 quit
        at 0.9 key menu
    )",
                                     &error);
    ASSERT_TRUE(script) << error;
    Recorder sink;
    const double frame = 1.0 / 60;
    script->update(0.0, sink);
    EXPECT_TRUE(sink.calls.empty());
    double now = 0;
    for (int i = 1; i <= 6; ++i) script->update(now = i * frame, sink);  // 0.1 is exactly frame 6
    // Both halves of the tap are in by frame 6, so a tap does not hold its finger down into a
    // later frame.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began 320 192", "ended 320 192"}));
    // Sixty frames reach 1.0 s, so "key menu" at 0.9 is absent because of the quit at 0.8, not for
    // lack of time. Commands with equal times keep their order in the text: key before text at
    // 0.5.
    for (int i = 7; i <= 60; ++i) script->update(now = i * frame, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began 320 192", "ended 320 192", "key back",
                                                    "text say \"hi\" \\ there #1", "screenshot out/a#b.png",
                                                    "dump out/a.json", "key F6", "quit"}));  // nothing after quit
}

TEST(InputScriptTest, DragMovesItsFingerOverItsTime) {
    auto script = InputScript::parse("at 1 drag 100 500 400 200 over 0.5\n", nullptr);
    ASSERT_TRUE(script);
    Recorder sink;
    // The drag lasts from 1 to 1.5. At 1.25 it is half done: x is 100 + 150 = 250, y is 500 - 150
    // = 350.
    for (double now : {1.0, 1.25, 1.5, 2.0}) script->update(now, sink);
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"began 100 500", "moved 250 350", "moved 400 200", "ended 400 200"}));
    EXPECT_TRUE(script->finished());
}

TEST(InputScriptTest, DragAlongAPathKeepsOneSpeedThroughEveryPoint) {
    // 300 down, then 100 across: a quarter of the time covers 100 of the 400 units, the bend comes at 0.75
    auto script = InputScript::parse("at 1 drag 100 500 100 200 200 200 over 2\n", nullptr);
    ASSERT_TRUE(script);
    Recorder sink;
    // At 2.75 the drag is 1.75 / 2 = 0.875 done, 350 of 400 units: 50 past the bend, so x is 150.
    // At 3.0 the last move and the lift come in one update.
    for (double now : {1.0, 1.5, 2.5, 2.75, 3.0}) script->update(now, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began 100 500", "moved 100 400", "moved 100 200", "moved 150 200",
                                                    "moved 200 200", "ended 200 200"}));
    EXPECT_TRUE(script->finished());
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* why;
    };
    // The drag cases cover a missing duration, a negative one, a coordinate without its partner
    // and a path of one point.
    for (const Case c :
         {Case{"tap 1 2", "at SECONDS"}, Case{"at x tap 1 2", "at SECONDS"}, Case{"at -1 tap 1 2", "at SECONDS"},
          Case{"at 1 tap 1", "tap X Y"}, Case{"at 1 tap 1 two", "tap X Y"}, Case{"at 1 drag 1 2 3 4", "drag"},
          Case{"at 1 drag 1 2 3 4 over -1", "drag"}, Case{"at 1 drag 1 2 3 4 5 over 1", "drag"},
          Case{"at 1 drag 1 2 over 1", "drag"}, Case{"at 1 key", "key"}, Case{"at 1 text hello", "text"},
          Case{"at 1 text \"open", "text"}, Case{"at 1 screenshot", "screenshot FILE"}, Case{"at 1 quit now", "quit"},
          Case{"at 1 jump 3", "unknown command"}}) {
        std::string error;
        // The bad line stands third, so "3: " shows that blank lines are counted, and one bad line
        // refuses the whole script.
        EXPECT_FALSE(InputScript::parse(std::string("at 0 quit\n\n") + c.line + "\n", &error)) << c.line;
        EXPECT_TRUE(error.starts_with("3: ")) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/input.txt", &error));
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

}  // namespace

// A run of the input alone ends at its first quit, else a second after its last command has played out.
TEST(InputScriptTest, EndsAtItsQuitOrASecondAfterItsLastCommand) {
    struct Case {
        const char* text;
        double end;
    };
    // The drag ends at 2 + 3 = 5, after the later-starting tap at 4, so the run ends at 6. The
    // quit at 2.5 gets no extra second and hides the tap at 9.
    for (const Case& c : {Case{"at 7 tap 1 1\n", 8}, Case{"at 2 drag 0 0 9 9 over 3\nat 4 tap 1 1\n", 6},
                          Case{"at 1 tap 1 1\nat 2.5 quit\nat 9 tap 1 1\n", 2.5}, Case{"", 1}}) {
        std::string error;
        auto script = InputScript::parse(c.text, &error);
        ASSERT_TRUE(script) << error;
        EXPECT_DOUBLE_EQ(script->endTime(), c.end) << c.text;
    }
}
