/*
 * Gives the host its build constants, device facts and data directory. Device facts pass through
 * JavaBridge to the current Java side, while file checks go to the shared overlay. On the desktop,
 * environment variables are read on each call, so a change takes effect at the next call. The
 * remaining services are stubs that return fixed values or do nothing.
 */
#include "host/platform/GamePlatform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "host/platform/JavaBridge.h"
#include "host/platform/OverlayFileUtils.h"
#include "util/StringUtil.h"

namespace {
constexpr char kVersion[] = "1.22";
constexpr char kAppChannel[] = "Official_and";
constexpr char kAppPlatform[] = "android";

// Returns the value it prints, so a getter can report and answer in one expression. The flush
// makes the line appear at once even when standard output is a pipe.
std::string printed(const char* name, const std::string& value) {
    std::printf("%s:%s\n", name, value.c_str());
    std::fflush(stdout);
    return value;
}

#ifndef __ANDROID__
// An empty directory stays empty; adding the slash would turn it into the file system's root.
std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

// An empty variable counts as unset. TOVA_DATA_DIR is used as it stands, while the other two bases
// get the package name appended, so XDG_DATA_HOME=/x gives "/x/com.vantu.zorbi/". Without HOME the
// path is relative to the working directory.
std::string desktopDataPath() {
    if (const char* dir = std::getenv("TOVA_DATA_DIR"); dir && *dir) return withTrailingSlash(dir);
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return withTrailingSlash(dataHome) + "com.vantu.zorbi/";
    }
    const char* home = std::getenv("HOME");
    return withTrailingSlash(home && *home ? home : ".") + ".local/share/com.vantu.zorbi/";
}
#endif
}  // namespace

std::string GamePlatform::getDataPath() {
#ifdef __ANDROID__
    return "/data/data/com.vantu.zorbi/";
#else
    // Read each time: the player sets TOVA_DATA_DIR from its flags before the host starts, and tests change it.
    std::string path = desktopDataPath();
    // The error-code overload reports failure without throwing. The path is returned either way,
    // so a caller learns of a missing directory only when its own file access fails.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
#endif
}

std::string GamePlatform::getMacAddress() {
    return JavaBridge::getMacAdd();
}

std::string GamePlatform::getDeviceId() {
    // An address of 0a:1b:2c:3d:4e:5f gives "AND_0A:1B:2C:3D:4E:5F". A different address means a
    // different identifier, and with it another key for the local store.
    return StringUtil::toupper(StringUtil::format("%s%s", kPlatformTag, getMacAddress().c_str()));
}

std::string GamePlatform::getDeviceIdenti() {
    return getMacAddress();
}

std::string GamePlatform::getVersionName() {
    return printed("getVersionName", kVersion);
}

std::string GamePlatform::getVersionCode() {
    return printed("getVersionCode", kVersion);
}

std::string GamePlatform::getAppChannel() {
#ifndef __ANDROID__
    // The desktop may play another channel's build (TOVA_CHANNEL=appstore takes the App Store's purchase path).
    if (const char* channel = std::getenv("TOVA_CHANNEL")) return printed("getAppChannel", channel);
#endif
    return printed("getAppChannel", kAppChannel);
}

std::string GamePlatform::getAppPlatform() {
    return printed("getAppPlatform", kAppPlatform);
}

std::string GamePlatform::getPackageName() {
    return printed("getPackageName", JavaBridge::getPackageName());
}

std::string GamePlatform::getSystemLanguage() {
    return "zh-Hans";
}

bool GamePlatform::isResourceFileExist(const std::string& name) {
    // Passing the plain character string matters: a std::string would select the overlay's other
    // overload, which searches the packaged assets.
    return isResourceFileExist(name.c_str());
}

// The overlay's check for a plain character string is the data-directory one; the launch points the overlay at
// the data directory before anything can ask.
bool GamePlatform::isResourceFileExist(const char* name) {
    return OverlayFileUtils::shared().isFileExist(name);
}

std::string GamePlatform::getSecurableStorage(const std::string& key) {
    return "";
}

bool GamePlatform::setSecurableStorage(const std::string& key, const std::string& value) {
    return true;
}

bool GamePlatform::openURL(const std::string& url, bool flag) {
    return true;
}

void GamePlatform::lockScreen(bool on) {}
void GamePlatform::loadUrl(const std::string& url) {}
void GamePlatform::appStore(const std::string& product) {
#ifndef __ANDROID__
    engine::log("appStore: %s", product.c_str());  // no App Store on the desktop: its report never comes
#endif
}
void GamePlatform::addLocalNotification(int time, const std::string& key, const std::string& text) {}
void GamePlatform::removeLocalNotification(const std::string& key) {}
void GamePlatform::removeAllLocalNotification() {}
