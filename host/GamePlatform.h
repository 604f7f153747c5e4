#pragma once
#include <string>

// Device and build facts the host asks the platform for. On Android they are the app's constants; on the desktop
// the data directory is a setting of the player.
class GamePlatform {
public:
    // The directory for everything the host writes (the store, copied and downloaded files), flat; always ends in
    // "/". Android: "/data/data/com.vantu.zorbi/". Desktop: TOVA_DATA_DIR, else $XDG_DATA_HOME/com.vantu.zorbi/,
    // else ~/.local/share/com.vantu.zorbi/, created when missing.
    static std::string getDataPath();
    static std::string getSystemLanguage();
    // Keeps the screen on while downloads run; the platform does it on its own, so this does nothing.
    static void lockScreen(bool on);
};
