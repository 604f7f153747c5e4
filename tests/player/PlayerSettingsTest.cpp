/*
 * Checks how command-line arguments and environment variables turn into player settings, and how
 * measured frames turn into lines of statistics. The settings cases go through parse(), which
 * hands parsePlayerSettings an in-memory environment, so each case chooses the variables the
 * getter reports. Refused arguments show up as an empty optional together with a message written
 * through the error pointer. The FrameStats cases stand apart: they add frames with known numbers
 * and check the reported text.
 */
#include <gtest/gtest.h>

#include <map>

#include "player/FrameStats.h"
#include "player/PlayerSettings.h"

namespace {
struct Env {
    std::map<std::string, std::string> values;
    // The returned function captures this and hands out pointers into the map's strings, so the
    // Env must outlive it and its values must stay unchanged while a pointer is in use. A name
    // that is not in the map gives nullptr, as an unset variable does with std::getenv, which
    // keeps it apart from one set to an empty text.
    std::function<const char*(const char*)> getter() const {
        return [this](const char* name) -> const char* {
            auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        };
    }
};

// The default Env is a temporary that lives until the end of the full expression calling parse, so
// the getter's captured pointer stays valid for the whole of the parsing.
std::optional<PlayerSettings> parse(const std::vector<std::string>& args, const Env& env = Env{{{"HOME", "/h"}}},
                                    std::string* error = nullptr) {
    return parsePlayerSettings(args, env.getter(), error);
}

TEST(PlayerSettingsTest, DefaultsFollowTheEnvironment) {
    auto plain = parse({});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->assets, "game/");
    EXPECT_EQ(plain->dataDir, "/h/.local/share/com.vantu.zorbi/");
    EXPECT_EQ(plain->server, "http://127.0.0.1:8080/tova/");
    EXPECT_EQ(plain->resources, "http://127.0.0.1:8080/");
    EXPECT_EQ(plain->width, 640);
    EXPECT_EQ(plain->height, 960);
    EXPECT_FALSE(plain->runSeconds());

    // XDG_DATA_HOME wins over HOME and stands in for the whole "/h/.local/share" part; the
    // application's folder is still added below it.
    auto xdg = parse({}, Env{{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}});
    EXPECT_EQ(xdg->dataDir, "/x/com.vantu.zorbi/");

    // TOVA_DATA_DIR names the final folder: unlike the two bases above, it gets no application
    // folder, only the closing slash.
    Env env{{{"TOVA_DATA_DIR", "/d"}, {"TOVA_SERVER", "http://s/"}, {"TOVA_RESOURCES", "http://r/"}}};
    auto fromEnv = parse({}, env);
    EXPECT_EQ(fromEnv->dataDir, "/d/");  // always ends with a slash
    EXPECT_EQ(fromEnv->server, "http://s/");
    EXPECT_EQ(fromEnv->resources, "http://r/");
    // A value may be the next argument or follow an equals sign, and either form beats the
    // environment.
    auto flagsWin = parse({"--data-dir", "/flag", "--server=http://f/"}, env);
    EXPECT_EQ(flagsWin->dataDir, "/flag/");
    EXPECT_EQ(flagsWin->server, "http://f/");
    auto bare = parse({"--server", "http://h/tova", "--resources=http://r:81"}, env);  // names are appended
    EXPECT_EQ(bare->server, "http://h/tova/");
    EXPECT_EQ(bare->resources, "http://r:81/");
}

TEST(PlayerSettingsTest, ParsesEveryOption) {
    auto s = parse({"--assets", "a", "--size", "640x1136", "--scale", "0.5", "--headless", "--seconds", "2.5",
                    "--screenshot", "one.png@1.25", "--screenshot=two.png", "--resources", "http://r/"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->assets, "a/");
    EXPECT_EQ(s->width, 640);
    EXPECT_EQ(s->height, 1136);
    EXPECT_FLOAT_EQ(s->scale, 0.5f);
    EXPECT_TRUE(s->headless);
    EXPECT_DOUBLE_EQ(*s->runSeconds(), 2.5);
    ASSERT_EQ(s->screenshots.size(), 2u);
    EXPECT_EQ(s->screenshots[0].path, "one.png");
    EXPECT_DOUBLE_EQ(*s->screenshots[0].seconds, 1.25);
    EXPECT_EQ(s->screenshots[1].path, "two.png");
    EXPECT_FALSE(s->screenshots[1].seconds);
    EXPECT_EQ(s->resources, "http://r/");

    EXPECT_DOUBLE_EQ(*parse({"--headless"})->runSeconds(), 5.0);  // headless runs stop by themselves
    // The end of the input is set by hand here. A headless run takes its length from --seconds
    // first (3), then from the input's end (12), and only then from the default of 5.
    auto played = parse({"--headless", "--input", "taps.txt"});
    played->inputEnd = 12;  // as the loaded input says
    EXPECT_DOUBLE_EQ(*played->runSeconds(), 12);
    played->seconds = 3;
    EXPECT_DOUBLE_EQ(*played->runSeconds(), 3);  // --seconds still holds

    auto measured = parse({"--headless", "--frames", "300", "--uncapped", "--stats"});
    ASSERT_TRUE(measured);
    EXPECT_EQ(*measured->frames, 300);
    EXPECT_TRUE(measured->uncapped);
    EXPECT_TRUE(measured->stats);
    EXPECT_FALSE(measured->runSeconds());  // the frame count ends the run, not the headless default
    EXPECT_FALSE(measured->jit);           // scripts stay interruptible unless asked
    EXPECT_TRUE(parse({"--jit"})->jit);
    EXPECT_DOUBLE_EQ(parse({})->scriptLimit, 5);
    EXPECT_DOUBLE_EQ(parse({"--script-limit", "0.5"})->scriptLimit, 0.5);
}

TEST(PlayerSettingsTest, DeveloperOptions) {
    auto s = parse({"--dump-scene", "scene.json@2", "--dump-scene=end.json", "--input", "taps.txt", "--no-error-screen",
                    "--list-sizes", "--texture-budget", "6.5"});
    ASSERT_TRUE(s);
    // The option counts in units of 1024 * 1024 bytes and keeps its fraction: 6.5 becomes
    // 6,815,744 bytes.
    EXPECT_EQ(s->textureBudget, size_t(6.5 * 1024 * 1024));
    EXPECT_FALSE(parse({})->textureBudget) << "the cache's own default";
    ASSERT_EQ(s->sceneDumps.size(), 2u);
    EXPECT_EQ(s->sceneDumps[0].path, "scene.json");
    EXPECT_DOUBLE_EQ(*s->sceneDumps[0].seconds, 2);
    EXPECT_FALSE(s->sceneDumps[1].seconds);
    EXPECT_EQ(s->inputFile, "taps.txt");
    EXPECT_FALSE(s->errorScreen);
    EXPECT_TRUE(s->listSizes);
    EXPECT_FALSE(s->sizeGiven);  // the window may take the remembered size

    // Watching is on in a window and off headless unless asked.
    EXPECT_TRUE(parse({})->watching());
    EXPECT_FALSE(parse({"--headless"})->watching());
    EXPECT_TRUE(parse({"--headless", "--watch"})->watching());
    EXPECT_FALSE(parse({"--no-watch"})->watching());
}

TEST(PlayerSettingsTest, DeviceNamesGiveTheirFrameSize) {
    struct Case {
        const char* size;
        int width, height;
    };
    // Names and plain WIDTHxHEIGHT go through the same option, and both must mark the size as
    // given.
    for (const Case c : {Case{"iphone4", 640, 960}, Case{"iphone5", 640, 1136}, Case{"hd", 720, 1280},
                         Case{"fullhd", 1080, 1920}, Case{"375x667", 375, 667}}) {
        auto s = parse({"--size", c.size});
        ASSERT_TRUE(s) << c.size;
        EXPECT_EQ(s->width, c.width) << c.size;
        EXPECT_EQ(s->height, c.height) << c.size;
        EXPECT_TRUE(s->sizeGiven);
    }
}

TEST(PlayerSettingsTest, RefusesBadArguments) {
    // Numbers must use up their whole text, so "1 extra" fails, and --frames takes whole counts
    // from 1, so "0" and "1.5" fail. For "@" entries, "@3" lacks the path, "a.png@" lacks the time
    // and "a@x" has a time that is no number.
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "640"},
        {"--size", "0x960"},
        {"--size", "axb"},
        {"--scale", "0"},
        {"--scale", "x"},
        {"--seconds", "-1"},
        {"--screenshot", "@3"},
        {"--screenshot", "a.png@"},
        {"--screenshot", "a@x"},
        {"--dump-scene", "@1"},
        {"--size", "iphone99"},
        {"--input="},
        {"--frobnicate", "1"},
        {"stray"},
        {"--assets"},
        {"--assets="},
        {"--seconds", "1 extra"},
        {"--frames", "0"},
        {"--frames", "1.5"},
        {"--script-limit", "0"},
        {"--script-limit", "-2"},
        {"--texture-budget", "-1"},
        {"--texture-budget", "lots"},
    };
    for (const auto& args : cases) {
        std::string error;
        // Here it is enough that some message is set; UnknownOptionsNameTheCloseOnes compares
        // exact wording.
        EXPECT_FALSE(parse(args, Env{}, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// Each option of the usage text is one the parser knows, so none is taken for a slip.
TEST(PlayerSettingsTest, EveryOptionOfTheUsageIsKnown) {
    const std::string usage = kPlayerUsage;
    int seen = 0;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // The hyphen belongs to the set so that "--dump-scene" is read as one name. If a name ends
        // the text, end is npos and substr simply takes the rest.
        size_t end = usage.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        const std::string option = usage.substr(at, end - at);
        std::string error;
        parse({option + "=1"}, Env{}, &error);  // a flag says it takes no value, an option reads it
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option << ": " << error;
        ++seen;
    }
    // Without this count, a usage text with no options in it would pass, as the loop would check
    // nothing.
    EXPECT_GT(seen, 10);
}

// A slip in an option's name is told as such, with the options it may have meant, wherever it stands (last, or
// before an option whose value it must not take).
TEST(PlayerSettingsTest, UnknownOptionsNameTheCloseOnes) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Messages are compared whole, so the order of suggestions counts too. "--scae" is one letter
    // short of --scale and two letters off --size, and both are offered; "--dump" is matched as
    // the start of a longer name; "--frobnicate" is near nothing and gets the pointer to --help.
    const std::vector<Case> cases = {
        {{"--seconds", "3", "--headles"}, "unknown option: --headles (did you mean --headless?)"},
        {{"--headles", "--seconds", "3"}, "unknown option: --headles (did you mean --headless?)"},
        {{"--dump", "a.json"}, "unknown option: --dump (did you mean --dump-scene?)"},
        {{"--scae=2"}, "unknown option: --scae (did you mean --size or --scale?)"},
        {{"--frobnicate", "1"}, "unknown option: --frobnicate (--help lists them)"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--headless", "--screenshot"}, "option --screenshot needs a value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, Env{}, &error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(FrameStatsTest, SummaryGivesMinMedianAndNinetyNinthPercentile) {
    FrameStats stats;
    EXPECT_NE(stats.summary().find("frames 0,"), std::string::npos);  // a run with no frame divides by nothing
    // Frames go in from slowest to fastest, so the figures cannot depend on arrival order. Of the
    // values 1 to 100 the median is the 50th, 50 and not the average 50.5, and p99 is the 99th,
    // not the maximum.
    for (int i = 100; i >= 1; --i) stats.addFrame(i, 0.5);
    EXPECT_EQ(stats.summary(),
              "stats: frames 100, wall ms per frame min 1.000 median 50.000 p99 99.000, cpu ms per frame 0.500");
}

TEST(FrameStatsTest, DetailGivesEachFramesCpuAndDrawing) {
    FrameStats stats;
    EXPECT_EQ(stats.detail(),
              "frames: cpu ms median 0.000 p99 0.000 max 0.000, draw calls median 0 max 0, quads median 0 max 0");
    // CPU times run from 0.1 to 10.0 and quads from 101 to 200, so their 50th values are 5.0 and
    // 150. Draw calls are 10 for odd frames and 30 for even ones, fifty of each: the 50th in order
    // is the last 10, which shows that the lower middle value is taken.
    for (int i = 1; i <= 100; ++i) stats.addFrame(1, i / 10.0, i % 2 ? 10 : 30, 100 + i);
    EXPECT_EQ(
        stats.detail(),
        "frames: cpu ms median 5.000 p99 9.900 max 10.000, draw calls median 10 max 30, quads median 150 max 200");
}

}  // namespace
