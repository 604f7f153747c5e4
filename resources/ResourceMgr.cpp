#include "resources/ResourceMgr.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "host/CryptUtil.h"
#include "host/GamePlatform.h"
#include "resources/FileUtil.h"

namespace {
constexpr char kStoreVersion[] = "1.2";
constexpr char kUnrecordedVersion[] = "1.0";
constexpr char kVersionFileName[] = "db_version.config";

std::string versionFilePath() {
    return GamePlatform::getDataPath() + kVersionFileName;
}
}  // namespace

std::string ResourceMgr::readCryptFile(const std::string& name) {
    return CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, GamePlatform::getDataPath() + name)
        .value_or(std::string());
}

std::string ResourceMgr::readFile(const std::string& name) {
    const engine::FileUtils& files = engine::FileUtils::shared();
    return files.getFileData(files.fullPathForFilename(name), "rb").value_or(std::string());
}

std::string ResourceMgr::getdbVersion() {
    return kStoreVersion;
}

std::string ResourceMgr::getdbVersionOld() {
    const std::string path = versionFilePath();
    if (!FileUtil::exist(path)) return kUnrecordedVersion;
    const std::string text = readFile(path);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) {
        engine::log("DBFile not parse.");
        return kUnrecordedVersion;
    }
    // The file is only ever written with a string; any other "version" counts as an invalid file.
    if (!root.isObject() || !root["version"].isString()) {
        engine::log("DBFile not validate.");
        return kUnrecordedVersion;
    }
    return root["version"].asString();
}

void ResourceMgr::updatedbVersion(const std::string& version) {
    const std::string path = versionFilePath();
    FileUtil::remove(path);
    Json::Value root(Json::objectValue);
    root["version"] = version;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    // the writer's own line end, then one more
    out << Json::writeString(builder, root) << "\n\n";
}
