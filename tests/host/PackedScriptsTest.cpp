#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempFolders.h"
#include "engine/io/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaTextChunks.h"
#include "host/ScriptHost.h"
#include "host/platform/CryptUtil.h"
#include "host/platform/OverlayFileUtils.h"
#include "tests/support/TovaScript.h"

namespace {

// The script engine over an assets folder and a data directory, as the host sets them up.
class PackedScripts : public TempFolders {
protected:
    void SetUp() override {
        TempFolders::SetUp();
        readFromAssetsFolder();
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
    }
    void TearDown() override {
        engine::LuaEngine::destroyDefault();
        engine::LuaTextChunks::setFileDecoder(nullptr);
        engine::FileUtils::setShared(nullptr);
        TempFolders::TearDown();
    }
    void writeEncrypted(const std::string& path, const std::string& source) {
        write(path, *CryptUtil::encryptData(source));
    }
    std::string run(const std::string& chunk) {
        engine::LuaEngine* lua = ScriptHost::createEngine();
        return callScript(lua->getLuaState(), chunk);
    }
};

// With the pack's marker in the assets every script is decrypted, the data directory's too; a plain one there is
// refused rather than run.
TEST_F(PackedScripts, APackedGameRunsOnlyEncryptedScripts) {
    write(assetsDir + ScriptHost::kPackedMarker, "{\"format\": 1}");
    writeEncrypted(assetsDir + "Board.lua", "return {size = 8}");
    writeEncrypted(dataDir + "Update.lua", "return 'updated'");
    write(dataDir + "Plain.lua", "return 'plain'");
    EXPECT_EQ(run("return require('Board').size"), "ok: 8");
    EXPECT_EQ(run("return require('Update')"), "ok: updated");
    EXPECT_NE(run("return require('Plain')").find("Plain.lua: not a script of this game"), std::string::npos);
    EXPECT_NE(run("return dofile('" + dataDir + "Plain.lua')").find("not a script of this game"), std::string::npos);
}

// Without the marker scripts are source as they stand; a marker in the data directory (where downloads land)
// does not make a game packed.
TEST_F(PackedScripts, AGameFolderRunsPlainScriptsWhateverTheDataDirectoryHolds) {
    write(dataDir + ScriptHost::kPackedMarker, "{}");
    write(assetsDir + "Board.lua", "return {size = 6}");
    EXPECT_FALSE(ScriptHost::installScriptDecoder());
    EXPECT_EQ(run("return require('Board').size"), "ok: 6");
}

}  // namespace
