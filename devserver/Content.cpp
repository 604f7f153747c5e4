/*
 * Reads content.json once and keeps it in memory for the rest of the devserver. The load reads
 * each list through FieldReaders that pass their failures up to one reader for the whole document,
 * and that reader decides at the end whether the content is accepted. The lookups afterwards are
 * linear scans that return pointers or references into the loaded data, so they stay valid only
 * while the Content lives and is not loaded again.
 */
#include "devserver/Content.h"

#include <fstream>
#include <sstream>

#include "devserver/FieldReader.h"
#include "devserver/JsonText.h"
#include "devserver/ResourceFolder.h"

namespace devserver {

namespace {

// Each part counts up to its first character that is not a digit, so "1.22b" gives 1 and 22, and
// "1..2" gives 1, 0 and 2. An empty string gives no parts.
std::vector<int64_t> versionParts(const std::string& version) {
    std::vector<int64_t> parts;
    std::stringstream in(version);
    std::string part;
    while (std::getline(in, part, '.')) {
        int64_t n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') break;
            // Before this step n is at most 1000000000, so it can reach 10000000009 at most, far
            // inside 64 bits; the digits after that are ignored.
            n = n * 10 + (c - '0');
            if (n > 1000000000) break;  // keep absurd inputs from overflowing
        }
        parts.push_back(n);
    }
    return parts;
}

enum class Kind { Int, Number, String };

struct KeyKind {
    const char* key;
    Kind kind;
};

// The keys and kinds of each catalogue's records as clients read them; a record that breaks them would fail a
// client or the devserver later, so the start refuses it.
const std::map<std::string, std::vector<KeyKind>>& catalogueKeys() {
    // Needs an entry for each name in kCatalogues: load looks the keys up with at(), which throws
    // for a missing one as soon as that catalogue holds a record.
    static const std::map<std::string, std::vector<KeyKind>> keys = {
        {"badges", {{"bid", Kind::String}, {"level", Kind::Int}, {"resource", Kind::String}}},
        {"levels",
         {{"lid", Kind::Int},
          {"type", Kind::Int},
          {"time", Kind::Int},
          {"moved", Kind::Int},
          {"fullScore", Kind::Int},
          {"score", Kind::Int},
          {"difct", Kind::Int},
          {"initKills", Kind::String},
          {"initBadges", Kind::String},
          {"cid", Kind::Int}}},
        {"props", {{"propId", Kind::Int}, {"name", Kind::String}, {"propDesc", Kind::String}, {"price", Kind::Number}}},
        {"products", {{"pid", Kind::Int}, {"type", Kind::Int}, {"price", Kind::Number}, {"num", Kind::Int}}},
        {"scoreConfig",
         {{"scid", Kind::Int},
          {"cfg", Kind::String},
          {"doublehit", Kind::String},
          {"queen", Kind::Number},
          {"doubleTime", Kind::Int}}},
        {"commons", {{"mkey", Kind::String}, {"mvalue", Kind::String}}},
    };
    return keys;
}

// The values read are thrown away; the reads are made only for the failures they leave in the
// reader, which the owner then absorbs.
void checkRecord(const Json::Value& record, const std::string& where, const std::vector<KeyKind>& keys,
                 FieldReader* owner) {
    FieldReader in(record, where);
    for (const KeyKind& k : keys) {
        if (k.kind == Kind::Int) in.int32(k.key);
        if (k.kind == Kind::Number) in.number(k.key);
        if (k.kind == Kind::String) in.string(k.key);
    }
    owner->absorb(in);
}

// Names a record in error messages, counted from 0: the fourth level is "levels[3]".
std::string entry(const char* list, size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

}  // namespace

// Call it once on a new object: friends, messages and figures are appended, so a second load would
// double them. After false the object may be partly filled and should be dropped.
bool Content::load(const std::filesystem::path& dir, std::string* error) {
    // Set before anything else because downloadDir() below is built from it.
    dir_ = dir;
    std::string path = (dir / kFileName).string();
    std::ifstream file(dir / kFileName, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json::Value root;
    std::string parseError;
    if (!parseJson(text, &root, &parseError)) {
        *error = path + ": " + parseError;
        return false;
    }
    FieldReader content(root);
    for (const char* key : kCatalogues) {
        // Starts as an empty array, so a catalogue without records is still handed out as an array
        // and not as null.
        catalogues_[key] = Json::Value(Json::arrayValue);
        std::vector<Json::Value> records = content.objectList(key);
        for (size_t i = 0; i < records.size(); ++i) {
            checkRecord(records[i], entry(key, i), catalogueKeys().at(key), &content);
            catalogues_[key].append(records[i]);
        }
    }
    minVersion_ = content.string("minVersion");
    downloadFile_ = content.string("download");
    // Reading the package now makes a wrong file name stop the start instead of failing an old
    // client's download later. An empty name means there is no package and skips the test.
    if (!downloadFile_.empty() && !ResourceFolder(downloadDir()).read(downloadFile_)) {
        content.fail("\"download\" names " + downloadFile_ + ", which is not a file of " + downloadDir().string());
    }
    std::vector<Json::Value> friends = content.objectList("friends");
    for (size_t i = 0; i < friends.size(); ++i) {
        const Json::Value& f = friends[i];
        FieldReader in(f, entry("friends", i));
        SeedFriend seed;
        seed.uid = in.int64("uid");
        seed.nickname = in.string("nickname");
        seed.figure = in.string("figure");
        seed.level = in.int32("level");
        FieldReader scores = in.object("scores");
        // JSON member names are strings, so the level id is converted back to a number: "12": 3400
        // becomes scores[12] = 3400.
        for (const std::string& lid : scores.value().getMemberNames()) {
            seed.scores[std::atoi(lid.c_str())] = scores.int32(lid.c_str());
        }
        // The scores have a reader of their own, so their failures reach content only through the
        // friend's reader, the inner one first.
        in.absorb(scores);
        content.absorb(in);
        friends_.push_back(seed);
    }
    std::vector<Json::Value> messages = content.objectList("welcomeMessages");
    for (size_t i = 0; i < messages.size(); ++i) {
        FieldReader in(messages[i], entry("welcomeMessages", i));
        SeedMessage seed{in.int64("from"), in.int32("type"), in.string("content")};
        // Friends must be loaded by now, as findFriend searches them. A message with a broken
        // field skips this test, so its own error is reported and not an unknown friend.
        if (in.ok() && !findFriend(seed.from)) {
            *error = path + ": welcome message from unknown friend " + std::to_string(seed.from);
            return false;
        }
        content.absorb(in);
        welcomeMessages_.push_back(seed);
    }
    // A missing list reads as null and adds nothing; entries that are not strings are passed over.
    for (const Json::Value& figure : root["playerFigures"]) {
        if (figure.isString()) figures_.push_back(figure.asString());
    }
    if (!content.ok()) {
        *error = path + ": " + content.error();
        return false;
    }
    return true;
}

// An unknown key gives a shared empty array that lives as long as the program, so the reference
// returned is valid in both cases.
const Json::Value& Content::catalogue(const std::string& key) const {
    static const Json::Value empty(Json::arrayValue);
    const Json::Value* v = catalogues_.find(key.data(), key.data() + key.size());
    return v ? *v : empty;
}

// The first record with the id wins if there are duplicates. The isInt test comes first because
// asInt throws on a value it cannot convert.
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

// Null when no seeded friend has this uid, which is also how load recognises a message from an
// unknown sender.
const SeedFriend* Content::findFriend(int64_t uid) const {
    for (const SeedFriend& f : friends_) {
        if (f.uid == uid) return &f;
    }
    return nullptr;
}

bool Content::versionBelow(const std::string& version, const std::string& minimum) {
    std::vector<int64_t> a = versionParts(version), b = versionParts(minimum);
    size_t n = std::max(a.size(), b.size());
    // Without the padding a shorter vector would sort below a longer one with the same start, and
    // "1.2" would count as older than "1.2.0"; padded, both are 1, 2, 0 and neither is below the
    // other.
    a.resize(n, 0);
    b.resize(n, 0);
    return a < b;
}

}  // namespace devserver
