#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "script/LuaFixture.h"

TEST_F(LuaTest, SpritesFromScriptShareTheirTextureAndGoIntoMenuItems) {
    auto dir = std::filesystem::temp_directory_path() / ("tova-lua-sprite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> rgba(48 * 32 * 4, 255);
    ASSERT_TRUE(engine::Image::savePng((dir / "button.png").string(), rgba.data(), 48, 32));
    engine::FileUtils::shared().addSearchPath(dir.string());

    run(R"(
        a = Sprite:create("button.png")
        b = Sprite:create("button.png")
        missing = Sprite:create("nowhere.png")
        item = MenuItemSprite:create(a, b)
    )");
    EXPECT_EQ(eval("tolua.type(a)"), "Sprite");
    EXPECT_EQ(eval("a:getContentSize().width .. 'x' .. a:getContentSize().height"), "48x32");
    EXPECT_EQ(eval("rawequal(a:getTexture(), b:getTexture())"), "true");
    EXPECT_EQ(eval("missing"), "nil");
    EXPECT_EQ(eval("rawequal(item:getNormalImage(), a)"), "true");
    EXPECT_EQ(eval("item:getContentSize().width"), "48");

    frames(1);
    engine::TextureCache::purgeShared();
    engine::FileUtils::setShared(nullptr);
    std::filesystem::remove_all(dir);
}
