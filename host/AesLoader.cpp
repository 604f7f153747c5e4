#include "host/AesLoader.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "host/platform/CryptUtil.h"
#include "host/platform/GamePlatform.h"

extern "C" int aes_loader(lua_State* L) {
    const std::string fileName = std::string(luaL_checkstring(L, 1)) + ".lua";
    const std::string path =
        engine::FileUtils::shared().fullPathFromRelativeFile(fileName, GamePlatform::getDataPath());
    const auto text = CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, path);
    if (!text || text->empty()) {
        // a file that is there but does not decrypt is a different fault from a missing one
        if (!text && engine::FileUtils::readWholeFile(path, "rb"))
            engine::log("file data of %s does not decrypt", fileName.c_str());
        else
            engine::log("can not get file data of %s", fileName.c_str());
        lua_pushvalue(L, 1);
        return 1;
    }
#if TOVA_ENCRYPTED_BYTECODE
    // The game ships precompiled modules inside its encrypted files; they are loaded whole.
    const int status = luaL_loadbufferx(L, text->data(), text->size(), text->c_str(), "bt");
#else
    // The source goes to the compiler as a C string, so it ends at a NUL byte; source text only.
    const int status = luaL_loadbufferx(L, text->c_str(), std::strlen(text->c_str()), text->c_str(), "t");
#endif
    if (status != 0) {
        return luaL_error(L, "error loading module %s from file %s :\n\t%s", lua_tostring(L, 1), fileName.c_str(),
                          lua_tostring(L, -1));
    }
    return 1;
}
