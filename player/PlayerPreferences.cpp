/*
 * Remembers a window size and zoom for each assets folder in one JSON document held in memory. The
 * constructor loads it, window() looks an entry up and checks its ranges, and setWindow() replaces
 * an entry; nothing reaches the disk until save(). Reading and writing go through the same folder
 * key, so a folder named relatively and absolutely shares one entry.
 */
#include "player/PlayerPreferences.h"

#include <json/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "util/JsonReader.h"

namespace fs = std::filesystem;

namespace {
constexpr char kFolders[] = "assets";

// The same folder however it was named on the command line.
std::string folderKey(const std::string& folder) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist. Trailing slashes are cut
    // afterwards, so "game/" and "game" give one key, while the root "/" stays as it is.
    std::string key = fs::weakly_canonical(fs::absolute(folder, ec), ec).string();
    if (ec || key.empty()) key = folder;
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}
}  // namespace

std::string PlayerPreferences::defaultPath(const std::function<const char*(const char*)>& getenv) {
    if (const char* config = getenv("XDG_CONFIG_HOME"); config && *config) {
        return std::string(config) + "/tova/player.json";
    }
    if (const char* home = getenv("HOME"); home && *home) return std::string(home) + "/.config/tova/player.json";
    return "";
}

PlayerPreferences::PlayerPreferences(std::string path) : m_path(std::move(path)), m_root(Json::objectValue) {
    std::ifstream in(m_path);
    if (!in) return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value root;
    // The order matters: root must be known to be an object before it is indexed by name.
    // Otherwise m_root stays the empty object.
    if (parseJson(text, &root, nullptr, kLenientJson) && root.isObject() && root[kFolders].isObject()) {
        m_root = root;
    }
}

std::optional<PlayerPreferences::Window> PlayerPreferences::window(const std::string& assetsFolder) const {
    const Json::Value& entry = m_root[kFolders][folderKey(assetsFolder)];
    if (!entry.isObject() || !entry["width"].isInt() || !entry["height"].isInt() || !entry["scale"].isNumeric()) {
        return std::nullopt;
    }
    Window window{entry["width"].asInt(), entry["height"].asInt(), entry["scale"].asFloat()};
    // a hand-edited file must not open a window of no size
    if (window.width <= 0 || window.height <= 0 || window.width > 16384 || window.height > 16384) return std::nullopt;
    // Written as a negation so that NaN is refused too.
    if (!(window.scale > 0) || window.scale > 8) return std::nullopt;
    return window;
}

void PlayerPreferences::setWindow(const std::string& assetsFolder, const Window& window) {
    Json::Value entry(Json::objectValue);
    entry["width"] = window.width;
    entry["height"] = window.height;
    entry["scale"] = window.scale;
    m_root[kFolders][folderKey(assetsFolder)] = entry;
}

bool PlayerPreferences::save() const {
    if (m_path.empty()) return false;
    std::error_code ec;
    const fs::path path(m_path);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // Beside the target, so the rename stays in one directory and replaces the old file in one
    // step.
    const fs::path temporary = path.string() + ".tmp";
    {
        // The block closes the stream before the rename. A folder that could not be created shows
        // up here as a failed flush.
        std::ofstream out(temporary, std::ios::trunc);
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "  ";
        out << Json::writeString(builder, m_root) << "\n";
        if (!out.flush()) return false;
    }
    fs::rename(temporary, path, ec);
    return !ec;
}
