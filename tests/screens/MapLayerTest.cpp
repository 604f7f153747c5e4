#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/base/Array.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/ScrollView.h"
#include "resources/FileUtil.h"
#include "screens/MessageDlg.h"
#include "screens/StorageNotice.h"
#include "store/StoreTrouble.h"
#include "tests/support/FullDiskVfs.h"

namespace {

// Where a node's centre is on the screen.
engine::Point centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
}
// A finger down and up at one design point.
void tapAt(const engine::Point& at) {
    engine::TouchDispatcher* touches = engine::Director::shared()->getTouchDispatcher();
    touches->touchBegan(1, at);
    touches->touchEnded(1, at);
}

TEST_F(MapTest, NinetyFiveLevelsGiveTenPagesOfTenNodesAndLevelOneIsNextWithoutStars) {
    levels(95);
    MapLayer* map = mapOnStage();

    engine::ScrollView* view = map->getScrollView();
    EXPECT_EQ(view->getContainer()->getChildren().size(), 11u);  // ten pages and the end
    const auto items = levelItems(map);
    // Pages are always full: 95 levels round up to ten pages, so nodes 96 to 100 exist without a
    // stored level and must look locked like the rest.
    ASSERT_EQ(items.size(), 100u);
    EXPECT_TRUE(shows(items[0], "icon_level_pass.png"));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(hasNumber(items[0]));
    EXPECT_EQ(starsOf(items[0]), nullptr);
    // With nothing passed, level 1 is the next level and the only open one.
    EXPECT_EQ(map->getOpenNodes().size(), 1u);
    for (size_t i = 1; i < items.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(items[i]->getTag(), static_cast<int>(i + 1));
        EXPECT_TRUE(shows(items[i], "icon_level.png"));
        EXPECT_FALSE(items[i]->isEnabled());
        EXPECT_FALSE(hasNumber(items[i]));
    }
    // lastLevel was -1, so there is no earlier place to walk from and no node waits to be opened.
    EXPECT_EQ(map->getNewNode(), nullptr);
    ASSERT_NE(map->getMarker(), nullptr);  // the stand-alone marker: no figure of the player's yet
    // Slot 1 is at 150, 60, which puts the marker at 150, 170.
    EXPECT_EQ(map->getMarker()->getPosition(), slot(1) + engine::Point(0, 110));
    EXPECT_EQ(view->getContentOffset(), engine::Point(0, 0));
    // the player's own entry now stands on the next level
    ASSERT_NE(DatabaseDao::getFriend(kPlayer), nullptr);
    EXPECT_EQ(DatabaseDao::getFriend(kPlayer)->getLevel(), 1);
    // Building the map is enough to record the level; the next map compares its own next level
    // with this one.
    EXPECT_EQ(MapLayer::lastLevel, 1);
}

// A full disk: the store reads but cannot write (nor map its log's index, so it opens for this process alone).
// The map shows its levels and results, the player hears of it once, and nothing raises.
TEST_F(MapTest, AFullDiskLeavesTheMapWithItsLevelsAndTellsThePlayerOnce) {
    levels(15);
    passed(1, 2);
    FullDiskVfs disk;
    StoreTrouble::reset();
    StorageNotice::install();
    disk.setFull(true);
    DatabaseDao::initdb();
    MapLayer* map = nullptr;
    ASSERT_NO_THROW(map = mapOnStage());
    ASSERT_EQ(levelItems(map).size(), 20u);
    EXPECT_NE(starsOf(levelItems(map)[0]), nullptr);
    EXPECT_EQ(map->getOpenNodes().size(), 2u);
    EXPECT_TRUE(StoreTrouble::noticed());
    auto dialogs = [this] {
        int count = 0;
        for (engine::Node* child : scene->getChildren()) count += dynamic_cast<MessageDlg*>(child) != nullptr;
        return count;
    };
    frames(2);
    ASSERT_EQ(dialogs(), 1);
    ASSERT_NO_THROW(mapOnStage());  // a second failure tells no one again
    frames(2);
    EXPECT_EQ(dialogs(), 1);
    disk.setFull(false);
    StoreTrouble::setNotice(nullptr);
    StoreTrouble::reset();
    DatabaseDao::initdb();
    EXPECT_EQ(DatabaseDao::getLevelInfos()->count(), 15u);  // nothing stored was lost
}

TEST_F(MapTest, TappedLevelsCallTheMapsOneHandlerWhichTheMapGivesBackWhenItGoes) {
    levels(20);
    // Levels 1 and 2 are passed, so 3 is next and 4 is still locked. Three taps must therefore
    // give two events.
    passedUpTo(2);
    MapLayer* map = mapOnStage();
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    for (int level : {2, 3, 4}) {                                      // passed, next, not yet reached
        const engine::Point at = slot(level) + engine::Point(0, -50);  // the strip starts 50 below the screen
        touches->touchBegan(1, at);
        touches->touchEnded(1, at);
    }
    ASSERT_EQ(script.menuEvents.size(), 2u);
    EXPECT_EQ(script.menuEvents[0].tag, 2);
    EXPECT_EQ(script.menuEvents[1].tag, 3);
    for (const auto& event : script.menuEvents) EXPECT_EQ(event.handler, kHandler);

    map->removeFromParent();
    // The frames let the autorelease pool free the map. The handler is given back then, and once
    // only, although many nodes call it.
    frames(2);
    EXPECT_EQ(script.removedHandlers, std::vector<int>{kHandler});
}

TEST_F(MapTest, TheScrollViewsSizesAndItsFirstOffsetFollowTheNextLevelAndTheScreen) {
    struct Case {
        float screenHeight;
        int passed;  // levels passed of 95
        float offsetY;
        float contentHeight;
    };
    const float tall = 9.5f * 1540 - 80 + 828, taller = 9.5f * 1540 - 255 + 828;
    const Case cases[] = {
        {960, 0, 0, tall},                              // next level 1: kept
        {960, 5, 0, tall},                              // level 6: kept
        {960, 6, 480 - slot(7).y, tall},                // level 7: centred
        {960, 20, 480 - (2 * 1540 + slot(1).y), tall},  // level 21, first slot of page 3: centred
        {960, 92, 1010 - tall, tall},                   // level 93, among the last five: the far end's limit
        {1136, 94, 1186 - taller, taller},              // level 95 on a tall screen: the same
        {1136, 14, 568 - (1540 + slot(5).y), taller},   // level 15 on a tall screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("passed " + std::to_string(c.passed) + " on " + std::to_string(c.screenHeight));
        engine::GLView::shared()->setFrameSize(640, c.screenHeight);
        engine::GLView::shared()->setDesignResolutionSize(640, c.screenHeight, engine::ResolutionPolicy::ShowAll);
        DatabaseDao::initdb();
        levels(95);
        passedUpTo(c.passed);
        MapLayer::lastLevel = -1;
        MapLayer* map = mapOnStage();
        engine::ScrollView* view = map->getScrollView();
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.offsetY);
        // The view starts where it rests: a first touch moves it by no more than the finger does.
        EXPECT_GE(view->getContentOffset().y, view->minContainerOffset().y);
        EXPECT_LE(view->getContentOffset().y, view->maxContainerOffset().y);
        engine::TouchDispatcher* touches = director()->getTouchDispatcher();
        touches->touchBegan(1, engine::Point(20, c.screenHeight / 2));
        touches->touchEnded(1, engine::Point(20, c.screenHeight / 2));
        frames(30);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.offsetY);  // a tap leaves the view where it was
        EXPECT_EQ(view->getViewSize(), engine::Size(640, c.screenHeight + 50));
        EXPECT_FLOAT_EQ(view->getContentSize().height, c.contentHeight);
        EXPECT_EQ(view->getPosition(), engine::Point(0, -50));
        map->removeFromParent();
        std::filesystem::remove(dataDir + "tovaMbz.db");
    }
}

TEST_F(MapTest, WithoutATapHandlerEveryNodeIsDisabledAndUnnumbered) {
    levels(20);
    passedUpTo(5);
    // Handler 0 overrides the progress: even the five passed levels get the locked picture, no
    // number and no stars, and none is counted as open.
    MapLayer* map = mapOnStage(0);
    for (engine::MenuItemImage* item : levelItems(map)) {
        SCOPED_TRACE(item->getTag());
        EXPECT_TRUE(shows(item, "icon_level.png"));
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(hasNumber(item));
        EXPECT_EQ(starsOf(item), nullptr);
    }
    EXPECT_TRUE(map->getOpenNodes().empty());
}

TEST_F(MapTest, StarsOfAResultSitUnderItsNode) {
    levels(10);
    passed(1, 1);
    passed(2, 2);
    passed(3, 3);
    const auto items = levelItems(mapOnStage());
    // One row for each number of stars, with positions relative to the holder. The holder itself
    // sits at 50, 15, the middle of the 100 wide icon near its lower edge.
    const std::vector<std::vector<engine::Point>> expected = {
        {{0, 0}}, {{-16, 0}, {15, 0}}, {{-31, 10}, {0, 0}, {31, 10}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        engine::Node* stars = starsOf(items[i]);
        ASSERT_NE(stars, nullptr);
        EXPECT_FLOAT_EQ(stars->getPosition().x, 50);
        EXPECT_FLOAT_EQ(stars->getPosition().y, 15);
        std::vector<engine::Point> at;
        for (engine::Node* star : stars->getChildren()) at.push_back(star->getPosition());
        EXPECT_EQ(at, expected[i]);
    }
    EXPECT_TRUE(shows(items[3], "icon_level_pass.png"));  // the next level
    // Level 4 is open but has no result yet, so it must have no holder at all.
    EXPECT_EQ(starsOf(items[3]), nullptr);
}

TEST_F(MapTest, AfterAPassedLevelTheMarkerWalksToTheNewNodeWhichOpensAndIsTappedOnce) {
    struct Case {
        int passedBefore;
        engine::Point arrival;  // in the marker's page
    };
    // The marker stays a child of the page it started on. Slot 6 gives 450, 870 on the same page,
    // while node 11 is slot 1 of page 2 and so lies at 150, 1710 as seen from page 1.
    const Case cases[] = {
        {4, slot(6) + engine::Point(0, 110)},                   // on the same page
        {9, engine::Point(slot(1).x, slot(1).y + 1540 + 110)},  // from the last node of page 1 onto page 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passedBefore);
        DatabaseDao::initdb();
        levels(30);
        passedUpTo(c.passedBefore);
        MapLayer::lastLevel = -1;
        // This map is built only to leave its next level in lastLevel. With 4 passed that is 5;
        // passing level 5 below then makes the second map walk from 5 to 6.
        mapOnStage()->removeFromParent();
        passed(c.passedBefore + 1, 2);
        // The recorder is shared by both cases, and the first one leaves an event in it.
        script.menuEvents.clear();

        MapLayer* map = mapOnStage();
        // The level just passed is passedBefore + 1, so the one that opens is the next after it: 6
        // in the first case, 11 in the second.
        const int opened = c.passedBefore + 2;
        ASSERT_NE(map->getNewNode(), nullptr);
        EXPECT_EQ(map->getNewNode()->getTag(), opened);
        ASSERT_NE(map->getMarker(), nullptr);
        EXPECT_EQ(map->getMarker()->getTag(), MapLayer::kMarkerTag);
        // While the marker walks, all the open nodes are shut, so a tap cannot start a level in
        // the middle of it.
        for (const auto& item : map->getOpenNodes()) EXPECT_FALSE(item->isEnabled());

        // At 60 frames a second this is 3 s, and the walk lasts from 0.5 s to 3.5 s.
        frames(60 * 3);  // the walk is under way
        EXPECT_TRUE(script.menuEvents.empty());
        // Now 5 s have gone by, more than the 3.9 s that wait, walk and opening take together.
        frames(60 * 2);  // 0.5 s wait, 3 s walk, 0.4 s opening
        EXPECT_EQ(map->getMarker()->getPosition(), c.arrival);
        // No touch was sent: the map itself calls the handler with the new level once the node has
        // opened.
        ASSERT_EQ(script.menuEvents.size(), 1u);
        EXPECT_EQ(script.menuEvents[0].tag, opened);
        EXPECT_EQ(script.menuEvents[0].handler, kHandler);
        EXPECT_TRUE(map->getNewNode()->isEnabled());
        EXPECT_TRUE(shows(map->getNewNode(), "icon_level_pass.png"));
        EXPECT_TRUE(hasNumber(map->getNewNode()));
        for (const auto& item : map->getOpenNodes()) EXPECT_TRUE(item->isEnabled());
        // A further second shows that the call is not repeated.
        frames(60);
        EXPECT_EQ(script.menuEvents.size(), 1u);
        EXPECT_EQ(MapLayer::lastLevel, opened);
        map->removeFromParent();
        std::filesystem::remove(dataDir + "tovaMbz.db");
    }
}

TEST_F(MapTest, ALevelShowsFourFriendsAndOnTheNextLevelTheLastOneIsReplaced) {
    struct Case {
        int level;
        std::set<int64_t> shown;
    };
    // Nothing is passed, so level 1 is the next level and level 3 an ordinary one. On level 3 the
    // fifth friend is left out; on level 1 friend 5 takes the place of friend 4.
    for (const Case& c : {Case{3, {1, 2, 3, 4}}, Case{1, {1, 2, 3, 5}}}) {
        SCOPED_TRACE(c.level);
        DatabaseDao::initdb();
        levels(10);
        for (int64_t uid = 1; uid <= 5; ++uid) addFriend(uid, c.level);
        MapLayer* map = mapOnStage();
        std::set<int64_t> shown;
        // getFigure gives null for a friend who is not shown, so the set holds just the visible
        // ones.
        for (int64_t uid = 1; uid <= 5; ++uid)
            if (map->getFigure(uid)) shown.insert(uid);
        EXPECT_EQ(shown, c.shown);
        map->removeFromParent();
        std::filesystem::remove(dataDir + "tovaMbz.db");
    }
}

TEST_F(MapTest, TappingAFigureFansTheLevelsFiguresOutAndTappingAgainFoldsThemBack) {
    levels(10);
    for (int64_t uid = 1; uid <= 4; ++uid) addFriend(uid, 3);
    MapLayer* map = mapOnStage();
    std::vector<engine::MenuItemImage*> figures;
    std::vector<engine::Point> home;
    for (int64_t uid = 1; uid <= 4; ++uid) {
        figures.push_back(map->getFigure(uid));
        ASSERT_NE(figures.back(), nullptr);
        home.push_back(figures.back()->getPosition());
    }
    // Offsets from each figure's own home, in two columns 110 apart and two rows 140 apart, the
    // upper row shifted 10 to the left. The first figure does not move.
    const std::vector<engine::Point> fan = {{0, 0}, {110, 0}, {-10, 140}, {100, 140}};

    // Called directly instead of through a touch. Opening with the third figure and closing with
    // the first shows that the fan belongs to the level and not to one figure.
    map->showFriends(figures[2]);
    // Twelve frames are enough for the move to end; the exact comparison below would fail halfway.
    frames(12);
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i]->getPosition(), home[i] + fan[i]) << i;
    map->showFriends(figures[0]);
    frames(12);
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i]->getPosition(), home[i]) << i;
}

TEST_F(MapTest, AFigureWithoutAnAddressShowsNoPictureAndWaitsForNone) {
    levels(10);
    addFriend(5, 2, "");
    MapLayer* map = mapOnStage();
    engine::MenuItemImage* figure = map->getFigure(5);
    ASSERT_NE(figure, nullptr);
    // The item's own two images are the only children allowed, so neither a picture nor a loading
    // sign may have been added.
    for (engine::Node* child : figure->getChildren())
        EXPECT_TRUE(child == figure->getNormalImage() || child == figure->getSelectedImage());
    EXPECT_TRUE(map->getPictures().pending().empty());
}

TEST_F(MapTest, TheFigureNameIsTheDigestOfThePlayersStoredAddress) {
    EXPECT_EQ(MapLayer::getFigureUrl(), FileUtil::digestString(""));  // no entry of the player's yet
    addFriend(kPlayer, 1, "http://pics/me.png");
    // No map is built here: the static method reads the store at the time of the call, so the new
    // address counts at once.
    EXPECT_EQ(MapLayer::getFigureUrl(), FileUtil::digestString("http://pics/me.png"));
}

}  // namespace

namespace {

// A map opened before any login has no player to stand for: it stores no figure row, so the next map, after the
// login, shows the player once and nobody else.
TEST_F(MapTest, AMapBeforeAnyLoginStoresNoOwnFigure) {
    levels(10);
    DatabaseDao::setUserId(0);
    MapLayer* before = mapOnStage();
    EXPECT_EQ(DatabaseDao::getFriend(0), nullptr);
    EXPECT_EQ(DatabaseDao::getFriendList()->count(), 0u);
    before->removeFromParent();

    DatabaseDao::setUserId(kPlayer);
    MapLayer::lastLevel = -1;
    MapLayer* after = mapOnStage();
    EXPECT_EQ(after->getFigure(0), nullptr);
    EXPECT_EQ(DatabaseDao::getFriendList()->count(), 1u);
    ASSERT_NE(DatabaseDao::getFriend(kPlayer), nullptr);
    EXPECT_EQ(DatabaseDao::getFriend(kPlayer)->getLevel(), 1);
}

// On the player's next level the store's list is read again after the figures stand (the player's own row joins
// it and takes the last place): every figure drawn there still fans out, each to its own place, under a real tap.
TEST_F(MapTest, EveryFigureOnThePlayersNextLevelFansOut) {
    levels(10);
    passedUpTo(2);
    for (int64_t uid = 1; uid <= 4; ++uid) addFriend(uid, 3);
    MapLayer* map = mapOnStage();
    std::vector<engine::MenuItemImage*> figures;
    std::vector<engine::Point> home;
    for (int64_t uid = 1; uid <= 4; ++uid) {
        figures.push_back(map->getFigure(uid));
        ASSERT_NE(figures.back(), nullptr) << uid;
        home.push_back(figures.back()->getPosition());
    }
    const std::vector<engine::Point> fan = {{0, 0}, {110, 0}, {-10, 140}, {100, 140}};
    frames(2);
    tapAt(centreOf(figures[0]));
    frames(12);
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i]->getPosition(), home[i] + fan[i]) << i;
    tapAt(centreOf(figures[0]));
    frames(12);
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i]->getPosition(), home[i]) << i;
}

// A node near the right edge fans its figures to the left, one near the left edge to the right: every figure stays
// on the screen, and folding back brings them home.
TEST_F(MapTest, FannedFiguresStayOnTheScreen) {
    struct Case {
        float nodeX;
        float secondMovesBy;  // across
    };
    for (const Case c : {Case{560, -110}, Case{80, 110}, Case{450, 110}}) {
        SCOPED_TRACE(c.nodeX);
        DatabaseDao::initdb();
        MapLayer::lastLevel = -1;
        std::string page;
        for (int j = 1; j <= MapLayer::kNodesPerPage; ++j)
            page += (j > 1 ? "," : "") + std::string(R"({"x": )") + std::to_string(j == 3 ? c.nodeX : slot(j).x) +
                    R"(, "y": )" + std::to_string(slot(j).y) + "}";
        std::ofstream(assets / "map.config") << R"({"map0": [)" << page << "]}";
        levels(10);
        for (int64_t uid = 1; uid <= 4; ++uid) addFriend(uid, 3);
        MapLayer* map = mapOnStage();
        std::vector<engine::MenuItemImage*> figures;
        std::vector<engine::Point> home;
        for (int64_t uid = 1; uid <= 4; ++uid) {
            figures.push_back(map->getFigure(uid));
            ASSERT_NE(figures.back(), nullptr) << uid;
            home.push_back(figures.back()->getPosition());
        }
        map->showFriends(figures[0]);
        frames(12);
        EXPECT_FLOAT_EQ(figures[1]->getPosition().x - home[1].x, c.secondMovesBy);
        for (engine::MenuItemImage* figure : figures) {
            const engine::Rect box = figure->boundingBox();
            const engine::Point left = figure->getParent()->convertToWorldSpace(box.origin);
            EXPECT_GE(left.x, 0);
            EXPECT_LE(left.x + box.size.width, 640);
        }
        map->showFriends(figures[2]);
        frames(12);
        for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i]->getPosition(), home[i]) << i;
        map->removeFromParent();
        std::filesystem::remove(dataDir + "tovaMbz.db");
    }
}

}  // namespace
