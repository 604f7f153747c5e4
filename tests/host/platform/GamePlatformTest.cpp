/*
 * Checks the platform queries of GamePlatform, which take device and package values from the
 * installed JavaSide, or from the desktop one when none is installed. The tests steer the answers
 * through process-wide state: the TOVA_MAC variable, the shared file utilities and the installed
 * side. A test that sets the variable or installs a side therefore undoes it before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/host/TempFolders.h"
#include "host/platform/DesktopJavaSide.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/JavaSide.h"
#include "host/platform/OverlayFileUtils.h"
#include "util/StringUtil.h"

namespace {

using GamePlatformTest = TempFolders;

TEST_F(GamePlatformTest, DeviceIdIsTagAndAddressInUpperCase) {
    ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:ff", 1);
    EXPECT_EQ(GamePlatform::getMacAddress(), "0a:1b:2c:3d:4e:ff");
    EXPECT_EQ(GamePlatform::getDeviceIdenti(), "0a:1b:2c:3d:4e:ff");
    EXPECT_EQ(GamePlatform::getDeviceId(), "AND_0A:1B:2C:3D:4E:FF");
    ::unsetenv("TOVA_MAC");
}

TEST_F(GamePlatformTest, DesktopAddressIsTheMachinesOwn) {
    ::unsetenv("TOVA_MAC");
    const std::string address = GamePlatform::getMacAddress();
    EXPECT_TRUE(std::regex_match(address, std::regex("([0-9a-f]{2}:){5}[0-9a-f]{2}"))) << address;
    // The pattern alone would accept a made-up address, so the value is also compared with what
    // the desktop side reads from the machine.
    EXPECT_EQ(address, DesktopJavaSide::firstNetworkAddress());
    EXPECT_EQ(GamePlatform::getDeviceId(), "AND_" + StringUtil::toupper(address));
}

TEST_F(GamePlatformTest, BuildValuesArePrintedAsAsked) {
    struct Case {
        std::string (*get)();
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {&GamePlatform::getVersionName, "1.22", "getVersionName:1.22\n"},
        {&GamePlatform::getVersionCode, "1.22", "getVersionCode:1.22\n"},
        {&GamePlatform::getAppChannel, "Official_and", "getAppChannel:Official_and\n"},
        {&GamePlatform::getAppPlatform, "android", "getAppPlatform:android\n"},
        {&GamePlatform::getPackageName, "com.vantu.zorbi", "getPackageName:com.vantu.zorbi\n"},
        {&GamePlatform::getSystemLanguage, "zh-Hans", ""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        // The getter prints during this call, so it has to run between starting and ending the
        // capture; the language getter is expected to print nothing.
        EXPECT_EQ(c.get(), c.value);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST_F(GamePlatformTest, SecurableStorageKeepsNothing) {
    for (const char* key : {"", "prop_1", "a key with spaces"}) {
        // Success here does not mean that the value was stored: reading the same key back gives an
        // empty string.
        EXPECT_TRUE(GamePlatform::setSecurableStorage(key, "5"));
        EXPECT_EQ(GamePlatform::getSecurableStorage(key), "");
    }
}

TEST_F(GamePlatformTest, ResourceFileExistsOnlyInTheDataDirectory) {
    OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
    write(dataDir + "map_2.png", "x");
    write(assetsDir + "map_3.png", "x");
    // The assets root is set so that map_3.png could be found there; the false result below then
    // shows that packaged assets do not count.
    engine::FileUtils::shared().setAssetsRoot(assetsDir);
    EXPECT_TRUE(GamePlatform::isResourceFileExist("map_2.png"));
    EXPECT_TRUE(GamePlatform::isResourceFileExist(std::string("map_2.png")));
    EXPECT_FALSE(GamePlatform::isResourceFileExist("map_3.png"));
    EXPECT_FALSE(GamePlatform::isResourceFileExist(static_cast<const char*>(nullptr)));
    OverlayFileUtils::shared().setPreloadResourceDirectory("");
}

// The installed Java side answers in place of the desktop one.
TEST_F(GamePlatformTest, InstalledJavaSideAnswers) {
    struct FixedSide : DesktopJavaSide {
        std::string getMacAddress() override { return "de:ad:be:ef:00:01"; }
        std::string getPackageName() override { return "org.example.other"; }
    } side;
    // The side is a local object handed over by address, so it must be uninstalled before this
    // test returns. What it does not override still comes from DesktopJavaSide.
    JavaSide::install(&side);
    EXPECT_EQ(GamePlatform::getDeviceId(), "AND_DE:AD:BE:EF:00:01");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(GamePlatform::getPackageName(), "org.example.other");
    ::testing::internal::GetCapturedStdout();
    JavaSide::install(nullptr);
    ::setenv("TOVA_MAC", "01:02:03:04:05:06", 1);
    // TOVA_MAC counts again, which shows that installing null brought the desktop side back.
    EXPECT_EQ(GamePlatform::getDeviceId(), "AND_01:02:03:04:05:06");
    ::unsetenv("TOVA_MAC");
}

}  // namespace
