#pragma once
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace devserver {

// A friend every player has from the start; not a real player, so nothing can be sent to it.
struct SeedFriend {
    int64_t uid = 0;
    std::string nickname;
    std::string figure;  // picture file under the pictures folder
    int32_t level = 0;
    std::map<int32_t, int32_t> scores;  // level id -> score, for rankings
};

// A message a new role finds waiting, from one of the seeded friends.
struct SeedMessage {
    int64_t from = 0;
    int32_t type = 0;
    std::string content;
};

// The game's content for the devserver: the catalogues handed out at login, the minimum client version and the
// package for older clients, the seeded friends, and the folders of resource files and pictures. Read once at start
// and checked whole (every catalogue record with the kinds clients read), then never changed.
class Content {
public:
    static constexpr const char* kFileName = "content.json";
    static constexpr const char* kCatalogues[] = {"badges", "levels", "props", "products", "scoreConfig", "commons"};

    bool load(const std::filesystem::path& dir, std::string* error);

    // The catalogue array under one of kCatalogues' keys.
    const Json::Value& catalogue(const std::string& key) const;
    const Json::Value* prop(int32_t propId) const;
    const Json::Value* product(int32_t pid) const;
    const std::string& minVersion() const { return minVersion_; }
    // The package offered to clients below the minimum version: a file of downloadDir(), or empty for none.
    const std::string& downloadFile() const { return downloadFile_; }
    const std::vector<SeedFriend>& friends() const { return friends_; }
    const SeedFriend* findFriend(int64_t uid) const;
    const std::vector<SeedMessage>& welcomeMessages() const { return welcomeMessages_; }
    const std::vector<std::string>& figures() const { return figures_; }
    std::filesystem::path resourceDir() const { return dir_ / "res6"; }
    std::filesystem::path pictureDir() const { return dir_ / "pics"; }
    std::filesystem::path downloadDir() const { return dir_ / "download"; }

    // Dotted versions compared part by part as numbers ("1.9" is below "1.22"); a missing part counts as 0.
    static bool versionBelow(const std::string& version, const std::string& minimum);

private:
    const Json::Value* findIn(const char* catalogue, const char* key, int32_t id) const;

    std::filesystem::path dir_;
    Json::Value catalogues_;
    std::string minVersion_;
    std::string downloadFile_;
    std::vector<SeedFriend> friends_;
    std::vector<SeedMessage> welcomeMessages_;
    std::vector<std::string> figures_;
};

}  // namespace devserver
