#include "devserver/Content.h"

#include <fstream>
#include <sstream>

#include "devserver/FieldReader.h"

namespace devserver {

namespace {

std::vector<int64_t> versionParts(const std::string& version) {
    std::vector<int64_t> parts;
    std::stringstream in(version);
    std::string part;
    while (std::getline(in, part, '.')) {
        int64_t n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') break;
            n = n * 10 + (c - '0');
            if (n > 1000000000) break;  // keep absurd inputs from overflowing
        }
        parts.push_back(n);
    }
    return parts;
}

}  // namespace

bool Content::load(const std::filesystem::path& dir, std::string* error) {
    dir_ = dir;
    std::ifstream file(dir / kFileName, std::ios::binary);
    if (!file) {
        *error = "cannot read " + (dir / kFileName).string();
        return false;
    }
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string parseError;
    if (!Json::parseFromStream(builder, file, &root, &parseError)) {
        *error = (dir / kFileName).string() + ": " + parseError;
        return false;
    }
    FieldReader content(root, kFileName);
    for (const char* key : kCatalogues) {
        catalogues_[key] = Json::Value(Json::arrayValue);
        for (const Json::Value& record : content.objectList(key)) catalogues_[key].append(record);
    }
    minVersion_ = content.string("minVersion");
    downloadUrl_ = content.string("downloadUrl");
    for (const Json::Value& f : content.objectList("friends")) {
        FieldReader in(f, "friends[]");
        SeedFriend seed;
        seed.uid = in.int64("uid");
        seed.nickname = in.string("nickname");
        seed.figure = in.string("figure");
        seed.level = in.int32("level");
        FieldReader scores = in.object("scores");
        for (const std::string& lid : scores.value().getMemberNames()) {
            seed.scores[std::atoi(lid.c_str())] = scores.int32(lid.c_str());
        }
        in.absorb(scores);
        content.absorb(in);
        friends_.push_back(seed);
    }
    for (const Json::Value& m : content.objectList("welcomeMessages")) {
        FieldReader in(m, "welcomeMessages[]");
        SeedMessage seed{in.int64("from"), in.int32("type"), in.string("content")};
        if (in.ok() && !findFriend(seed.from)) {
            *error = "welcome message from unknown friend " + std::to_string(seed.from);
            return false;
        }
        content.absorb(in);
        welcomeMessages_.push_back(seed);
    }
    for (const Json::Value& figure : root["playerFigures"]) {
        if (figure.isString()) figures_.push_back(figure.asString());
    }
    if (!content.ok()) {
        *error = content.error();
        return false;
    }
    return true;
}

const Json::Value& Content::catalogue(const std::string& key) const {
    static const Json::Value empty(Json::arrayValue);
    const Json::Value* v = catalogues_.find(key.data(), key.data() + key.size());
    return v ? *v : empty;
}

const Json::Value* Content::findIn(const char* catalogue, const char* key, int32_t id) const {
    for (const Json::Value& record : catalogues_[catalogue]) {
        if (record[key].isInt() && record[key].asInt() == id) return &record;
    }
    return nullptr;
}

const Json::Value* Content::prop(int32_t propId) const {
    return findIn("props", "propId", propId);
}

const Json::Value* Content::product(int32_t pid) const {
    return findIn("products", "pid", pid);
}

const SeedFriend* Content::findFriend(int64_t uid) const {
    for (const SeedFriend& f : friends_) {
        if (f.uid == uid) return &f;
    }
    return nullptr;
}

bool Content::versionBelow(const std::string& version, const std::string& minimum) {
    std::vector<int64_t> a = versionParts(version), b = versionParts(minimum);
    size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return a < b;
}

}  // namespace devserver
