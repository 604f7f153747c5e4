#include "host/AesLoader.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "host/CryptUtil.h"
#include "host/GamePlatform.h"

extern "C" int aes_loader(lua_State* L) {
    const std::string fileName = std::string(luaL_checkstring(L, 1)) + ".lua";
    const std::string path =
        engine::FileUtils::shared().fullPathFromRelativeFile(fileName, GamePlatform::getDataPath());
    const auto text = CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, path);
    if (!text || text->empty()) {
        engine::log("can not get file data of %s", fileName.c_str());
        lua_pushvalue(L, 1);
        return 1;
    }
    // The source goes to the compiler as a C string, so it ends at a NUL byte.
    if (luaL_loadstring(L, text->c_str()) != 0) {
        return luaL_error(L, "error loading module %s from file %s :\n\t%s", lua_tostring(L, 1), fileName.c_str(),
                          lua_tostring(L, -1));
    }
    return 1;
}
