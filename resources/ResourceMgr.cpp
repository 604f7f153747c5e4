#include "resources/ResourceMgr.h"

#include "host/CryptUtil.h"
#include "host/GamePlatform.h"

std::string ResourceMgr::readCryptFile(const std::string& name) {
    return CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, GamePlatform::getDataPath() + name)
        .value_or(std::string());
}
