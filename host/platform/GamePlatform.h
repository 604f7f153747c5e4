#pragma once
#include <string>

// Device and build facts the host asks the platform for, and the platform services it may call. The build values
// are the app's constants on every platform; the data directory is a setting of the player on the desktop. Device
// facts come from the installed Java side (JavaSide).
class GamePlatform {
public:
    // The directory for everything the host writes (the store, copied and downloaded files), flat; always ends in
    // "/". Android: "/data/data/com.vantu.zorbi/". Desktop: TOVA_DATA_DIR, else $XDG_DATA_HOME/com.vantu.zorbi/,
    // else ~/.local/share/com.vantu.zorbi/, created when missing.
    static std::string getDataPath();

    // The device's network hardware address, as the Java side gives it.
    static std::string getMacAddress();
    // The platform tag followed by the address, in upper case: the device identifier sent to the server and the
    // key of the local store.
    static std::string getDeviceId();
    static std::string getDeviceIdenti();

    // These print "name:value" to standard output, one line each. On the desktop TOVA_CHANNEL, when set (even
    // empty), replaces the app channel.
    static std::string getVersionName();
    static std::string getVersionCode();
    static std::string getAppChannel();
    static std::string getAppPlatform();
    static std::string getPackageName();

    static std::string getSystemLanguage();

    // Whether the data directory holds the file (a relative name); packaged assets are not consulted.
    static bool isResourceFileExist(const std::string& name);
    static bool isResourceFileExist(const char* name);

    // There is no secure storage behind these: nothing is kept and every key reads back empty.
    static std::string getSecurableStorage(const std::string& key);
    static bool setSecurableStorage(const std::string& key, const std::string& value);

    // The platform does these on its own or not at all; they do nothing (openURL reports success).
    static bool openURL(const std::string& url, bool flag);
    static void lockScreen(bool on);
    static void loadUrl(const std::string& url);
    static void appStore(const std::string& product);
    static void addLocalNotification(int time, const std::string& key, const std::string& text);
    static void removeLocalNotification(const std::string& key);
    static void removeAllLocalNotification();

    static constexpr char kPlatformTag[] = "AND_";
};
