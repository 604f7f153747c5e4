/*
 * Prepares everything the map screen reads and offers ways to look at what it built. Tests first
 * fill the store with levels, results and friends, then call mapOnStage(), and then search the
 * node tree for level items, stars and numbers. The store, the current script engine, the overlay
 * directory and MapLayer::lastLevel are static state that outlives a case, so SetUp and TearDown
 * both put them in order.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/script/ScriptEngine.h"
#include "host/platform/OverlayFileUtils.h"
#include "screens/MapLayer.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/LevelInfo.h"
#include "store/LevelStoreInfo.h"
#include "tests/render/NullRenderFixture.h"
#include "tests/scene/RecordingScriptEngine.h"
#include "toolkit/BorderLabel.h"

// The null renderer over the map's pictures (a 640 x 1540 page, 100 x 100 level icons, a 60 x 60 figure), a map
// whose every page has the slots below, a store of its own in a data directory behind the overlay, and a
// recording script runtime. MapLayer::lastLevel starts at -1 in every case.
class MapTest : public NullRenderTest {
protected:
    MapTest() : NullRenderTest("map") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        // The closing slash matters, because file names are appended without a separator, as in
        // dataDir + "tovaMbz.db".
        dataDir = (assets / "data").string() + "/";
        std::filesystem::create_directories(dataDir);
        ::setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
        // The height of 1540 is what the tests count with when they place a slot on a later page.
        writePng(assets / "map_1.png", 640, 1540, {80, 160, 90, 255});
        writePng(assets / "map_end.png", 640, 300, {60, 120, 70, 255});
        for (const char* name : {"icon_level_pass.png", "icon_level.png"})
            writePng(assets / name, 100, 100, {200, 200, 60, 255});
        writePng(assets / "icon_star.png", 30, 30, {255, 220, 0, 255});
        writePng(assets / "map_touxiang.png", 60, 60, {240, 240, 240, 255});
        writePng(assets / "anim_loading.png", 30, 30, {255, 255, 255, 255});
        // Only one page is described, with one entry for each node. The first entry is slot(1) at
        // 150, 60 and the second slot(2) at 450, 200; the comma is left out before the first.
        std::string config = R"({"map1": [)";
        for (int j = 0; j < MapLayer::kNodesPerPage; ++j)
            config += (j ? "," : "") + std::string(R"({"x": )") + std::to_string(slot(j + 1).x) + R"(, "y": )" +
                      std::to_string(slot(j + 1).y) + "}";
        std::ofstream(assets / "map.config") << config << "]}";
        // The store is opened only now that its directory exists and the environment names it.
        DatabaseDao::initdb();
        DatabaseDao::setUserId(kPlayer);
        engine::ScriptEngineManager::setCurrent(&script);
        MapLayer::lastLevel = -1;
    }
    void TearDown() override {
        // The manager holds a plain pointer to a member of this fixture, so it is cleared before
        // that member is destroyed. Whatever the base teardown frees no longer reports to the
        // recorder.
        engine::ScriptEngineManager::setCurrent(nullptr);
        DatabaseDao::setUserId(0);
        NullRenderTest::TearDown();
        OverlayFileUtils::shared().setPreloadResourceDirectory("");
        ::unsetenv("TOVA_DATA_DIR");
        // The map writes this static when it is built; a value left behind could make the next map
        // start with a walk.
        MapLayer::lastLevel = -1;
    }

    // Apart from the small uids the tests give to friends, so the player's own entry never mixes
    // with theirs.
    static constexpr int64_t kPlayer = 77;
    // Must not be 0, which stands for a map without a tap handler.
    static constexpr int kHandler = 9;
    // Slot j (1 to 10) of every page: up the page in a zigzag.
    static engine::Point slot(int j) { return engine::Point(j % 2 ? 150.0f : 450.0f, 60.0f + 140.0f * (j - 1)); }

    // Stores levels 1 to count without gaps; a count of 0 stores none.
    static void levels(int count) {
        for (int lid = 1; lid <= count; ++lid) {
            LevelInfo level;
            level.setLid(lid);
            DatabaseDao::setLevelInfo(level);
        }
    }
    static void passed(int lid, int stars) {
        LevelStoreInfo result;
        result.setLid(lid);
        result.setStars(stars);
        result.setScore(1000);
        DatabaseDao::setLevelStoreInfo(result);
    }
    // Stars cycle through the whole range of 1 to 3: level 1 gets 2, level 2 gets 3, level 3 gets
    // 1. With 0 nothing is passed.
    static void passedUpTo(int last) {
        for (int lid = 1; lid <= last; ++lid) passed(lid, 1 + lid % 3);
    }
    // Without a url the friend has no picture address, which is a case of its own for the map.
    static void addFriend(int64_t uid, int level, const std::string& url = "") {
        FriendList entry;
        entry.setUid(uid);
        entry.setLevel(level);
        entry.setFigureUrl(url);
        entry.setNickName("friend " + std::to_string(uid));
        DatabaseDao::setFriendList(entry);
    }
    MapLayer* mapOnStage(int handler = kHandler) {
        MapLayer* map = MapLayer::create(handler);
        scene->addChild(map);
        return map;
    }

    // The level nodes of the map in level order: every menu item whose tag is a level number, under the pages.
    static std::vector<engine::MenuItemImage*> levelItems(MapLayer* map) {
        std::vector<engine::MenuItemImage*> items;
        engine::Node* container = map->getScrollView()->getContainer();
        // Figures and the marker live under the same pages as the level menus, so their tags are
        // skipped first; the cast then drops children that are not image items.
        for (engine::Node* page : container->getChildren())
            for (engine::Node* menu : page->getChildren())
                if (menu->getTag() != MapLayer::kFigureMenuTag && menu->getTag() != MapLayer::kMarkerTag)
                    for (engine::Node* child : menu->getChildren())
                        if (auto* item = dynamic_cast<engine::MenuItemImage*>(child)) items.push_back(item);
        // Sorting by tag lets tests take items[i] as level i + 1, whatever order the pages were
        // added in.
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->getTag() < b->getTag(); });
        return items;
    }
    // Compares texture pointers, relying on the cache to hand out the same texture for the same
    // picture name. An item whose normal image is missing or no sprite counts as not showing it.
    static bool shows(engine::MenuItemImage* item, const char* picture) {
        auto* sprite = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        return sprite && sprite->getTexture() == engine::TextureCache::shared()->addImage(picture);
    }
    // The stars under a level item, or null.
    static engine::Node* starsOf(engine::MenuItemImage* item) {
        // The holder has no tag to look for, so it is known by its shape: a child that is not the
        // number label and whose own first child is a sprite.
        for (engine::Node* child : item->getChildren())
            if (!dynamic_cast<BorderLabel*>(child) && !child->getChildren().empty() &&
                dynamic_cast<engine::Sprite*>(child->getChildren()[0]))
                return child;
        return nullptr;
    }
    static bool hasNumber(engine::MenuItemImage* item) {
        for (engine::Node* child : item->getChildren())
            if (dynamic_cast<BorderLabel*>(child)) return true;
        return false;
    }

    std::string dataDir;
    // Outlives every map in a case, so events pile up over several maps unless a test clears them.
    RecordingScriptEngine script;
};
