#include "resources/ResourceMgr.h"

#include <json/json.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "host/platform/CryptUtil.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/FileUtil.h"
#include "resources/HXmlParse.h"
#include "util/JsonReader.h"

std::map<std::string, std::string> ResourceMgr::text_lookup_;

namespace {
constexpr char kStoreVersion[] = "1.2";
// Differs from kStoreVersion, so a data directory without a usable record never looks up to date.
constexpr char kUnrecordedVersion[] = "1.0";

std::string versionFilePath() {
    // Joined without a separator, so the data path itself has to end in one.
    return GamePlatform::getDataPath() + ResourceMgr::kVersionFileName;
}

// The pairs of a key/value XML file; empty, with one log line, when it cannot be read or parsed.
std::map<std::string, std::string> readKeyValueFile(const char* name) {
    HXmlParse* parser = HXmlParse::parserWithFile(engine::FileUtils::shared().fullPathForFilename(name));
    if (!parser) {
        engine::log("cannot read %s: missing or not well-formed", name);
        return {};
    }
    // Returned by value: the caller's map is a copy and does not depend on the autoreleased
    // parser.
    return parser->entries();
}
}  // namespace

void ResourceMgr::init() {
    text_lookup_ = readKeyValueFile("prompt_zhs.xml");
}

const char* ResourceMgr::getText(const std::string& key) {
    auto found = text_lookup_.find(key);
    return found == text_lookup_.end() ? "" : found->second.c_str();
}

std::string ResourceMgr::getString(const std::string& key) {
    // Copies the text, so the result outlives the next init, unlike the pointer from getText.
    return getText(key);
}

void ResourceMgr::getMD5s(std::map<std::string, std::string>& digests) {
    digests = readKeyValueFile("md5.xml");
}

std::string ResourceMgr::readFile(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::shared();
    // A file that cannot be read and an empty file look the same to the caller.
    return files.getFileData(files.fullPathForFilename(name), "rb").value_or(std::string());
}

std::string ResourceMgr::readCryptFile(const std::string& name) {
    return CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, GamePlatform::getDataPath() + name)
        .value_or(std::string());
}

void ResourceMgr::copyResource() {
    std::vector<std::string> names;
    // With the two names below this makes 402 checks per call; a file already in the data
    // directory is left as it is.
    for (int level = 1; level <= 400; ++level) names.push_back("lvl" + std::to_string(level));
    names.push_back("effects");
    names.push_back("sprites");
    const OverlayFileUtils& files = OverlayFileUtils::shared();
    for (const std::string& name : names) {
        // copyData reads nothing and writes nothing for a name that is not packaged
        if (!files.isFileExist(name.c_str())) files.copyData(name);
    }
}

std::string ResourceMgr::getdbVersion() {
    return kStoreVersion;
}

std::string ResourceMgr::getdbVersionOld(bool* damaged) {
    if (damaged) *damaged = false;
    const std::string path = versionFilePath();
    if (!FileUtil::exist(path)) return kUnrecordedVersion;
    const std::string text = readFile(path);
    Json::Value root;
    if (!parseJson(text, &root, nullptr, kLenientJson)) {
        engine::log("DBFile not parse.");
        if (damaged) *damaged = true;
        return kUnrecordedVersion;
    }
    // The file is only ever written with a string; any other "version" counts as an invalid file.
    if (!root.isObject() || !root["version"].isString()) {
        engine::log("DBFile not validate.");
        if (damaged) *damaged = true;
        return kUnrecordedVersion;
    }
    return root["version"].asString();
}

// Written beside the file and renamed over it once synced, so a start cut short leaves the old record or the
// new one, never a part of either.
void ResourceMgr::updatedbVersion(const std::string& version) {
    const std::string path = versionFilePath();
    const std::string temporary = path + ".tmp";
    Json::Value root(Json::objectValue);
    root["version"] = version;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // the writer's own line end, then one more
    const std::string text = Json::writeString(builder, root) + "\n\n";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return;
    }
    const int dir = ::open(GamePlatform::getDataPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // the rename itself
        ::close(dir);
    }
}
