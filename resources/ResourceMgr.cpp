#include "resources/ResourceMgr.h"

#include "engine/io/FileUtils.h"
#include "host/CryptUtil.h"
#include "host/GamePlatform.h"
#include "host/OverlayFileUtils.h"

std::string ResourceMgr::readFile(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::shared();
    return files.getFileData(files.fullPathForFilename(name), "rb").value_or(std::string());
}

std::string ResourceMgr::readCryptFile(const std::string& name) {
    return CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, GamePlatform::getDataPath() + name)
        .value_or(std::string());
}

void ResourceMgr::copyResource() {
    std::vector<std::string> names;
    for (int level = 1; level <= 400; ++level) names.push_back("lvl" + std::to_string(level));
    names.push_back("effects");
    names.push_back("sprites");
    const OverlayFileUtils& files = OverlayFileUtils::shared();
    for (const std::string& name : names) {
        // copyData reads nothing and writes nothing for a name that is not packaged
        if (!files.isFileExist(name.c_str())) files.copyData(name);
    }
}
