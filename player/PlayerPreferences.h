#pragma once
#include <functional>
#include <optional>
#include <string>

#include <json/value.h>

// What the player remembers between windowed runs, per assets folder: the last window size and zoom. Kept as a
// small JSON file under the user's config folder; a missing or unreadable file is an empty one.
class PlayerPreferences {
public:
    struct Window {
        int width = 0, height = 0;
        float scale = 1;
    };

    // $XDG_CONFIG_HOME/tova/player.json, else ~/.config/tova/player.json; empty when neither is known.
    static std::string defaultPath(const std::function<const char*(const char*)>& getenv);

    explicit PlayerPreferences(std::string path);

    std::optional<Window> window(const std::string& assetsFolder) const;
    void setWindow(const std::string& assetsFolder, const Window& window);
    // Writes the whole file (through a temporary file, so a crash leaves the old one); false when it cannot.
    bool save() const;

private:
    std::string m_path;
    Json::Value m_root;
};
