/*
 * Checks how the data path and the two server addresses are chosen from environment variables,
 * with a fallback when these are not set. The variables are changed between calls within one
 * process, so the getters must read them anew on each call.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/host/TempFolders.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/GlobalConfig.h"

namespace {

using PlatformSettings = TempFolders;

// Each variable is set to its value, or unset when it has none.
void setOrUnset(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

TEST_F(PlatformSettings, DataPathEndsInSlashAndExists) {
    const std::string base = root.string();
    struct Case {
        std::optional<std::string> dataDir, xdgDataHome;
        std::string expected;
    };
    // TOVA_DATA_DIR is used as it stands, while XDG_DATA_HOME and HOME get the package name
    // appended. Empty strings count as unset, so the third case falls through to HOME. The last
    // case also leaves TOVA_DATA_DIR unset after the loop.
    const Case cases[] = {
        {base + "/own", base + "/xdg", base + "/own/"},
        {std::nullopt, base + "/xdg", base + "/xdg/com.vantu.zorbi/"},
        {"", "", base + "/home/.local/share/com.vantu.zorbi/"},
        {std::nullopt, std::nullopt, base + "/home/.local/share/com.vantu.zorbi/"},
    };
    const char* savedHome = std::getenv("HOME");
    // The value is copied before HOME is changed, because setenv may invalidate the pointer from
    // getenv.
    const std::optional<std::string> homeBefore = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    ::setenv("HOME", (base + "/home").c_str(), 1);
    for (const Case& c : cases) {
        setOrUnset("TOVA_DATA_DIR", c.dataDir);
        setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(GamePlatform::getDataPath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
    setOrUnset("HOME", homeBefore);
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(PlatformSettings, ServerHostFromEnvironmentOrBuildSetting) {
    ::unsetenv("TOVA_SERVER");
    EXPECT_EQ(GlobalConfig::getServerHost(), "http://127.0.0.1:8080/tova/");
    ::setenv("TOVA_SERVER", "http://127.0.0.1:9999/game/", 1);
    EXPECT_EQ(GlobalConfig::getServerHost(), "http://127.0.0.1:9999/game/");
    ::setenv("TOVA_SERVER", "http://h/tova", 1);  // request names are appended: the base gets its "/"
    EXPECT_EQ(GlobalConfig::getServerHost(), "http://h/tova/");
    ::unsetenv("TOVA_SERVER");
    ::unsetenv("TOVA_RESOURCES");
    // The resource root has its own variable and default, without the "tova/" folder of the server
    // host.
    EXPECT_EQ(GlobalConfig::getResourceRoot(), "http://127.0.0.1:8080/");
    ::setenv("TOVA_RESOURCES", "http://r:81/res", 1);
    EXPECT_EQ(GlobalConfig::getResourceRoot(), "http://r:81/res/");
    ::unsetenv("TOVA_RESOURCES");
}

}  // namespace
