/*
 * Drives the badge panel and the curtain through a null renderer, checking where nodes stand, what
 * a tap does and where timed moves end. Each case starts from an empty store in a temporary
 * folder. The badge cases fill that store first and then create the panel, which shows what is
 * stored by then. They find its menus, scroll view and count label by walking the node tree, and
 * send taps at the screen positions those nodes report. Timed moves advance only when a case runs
 * frames.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "screens/BadgeLayer.h"
#include "screens/CurtainLayer.h"
#include "store/BadgeInfo.h"
#include "store/BadgeStoreInfo.h"
#include "store/DatabaseDao.h"
#include "tests/screens/DialogFixture.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/MenuX.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The dialogs' assets with the panel's pictures, and a store of its own holding `catalogue` badges (level 10 + i,
// picture badge.png) of which the ones in `held` are the player's.
class BadgePanelTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The process id keeps test programs running at once apart. Cases in one process share the
        // path, so it is emptied before each.
        data = fs::temp_directory_path() / ("tova-badges-" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        ::setenv("TOVA_DATA_DIR", (data.string() + "/").c_str(), 1);
        writePng(assets / "bk_huizhang.png", 600, 900, {200, 150, 90, 255});
        writePng(assets / "bk_huizhang_bg.png", 640, 960, {20, 20, 20, 255});
        writePng(assets / "btn_return.png", 80, 80, {60, 60, 160, 255});
        writePng(assets / "badge.png", 120, 120, {230, 200, 40, 255});
        writePng(assets / "bk_curtain.png", 352, 960, {160, 20, 30, 255});
        // Replaces the smaller catalogue the base SetUp wrote and loaded, which has no
        // msg_badge_level. The second ResourceMgr::init() below has to follow this write to pick
        // the text up.
        std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
            << R"(<resources><string name="btn_sure">OK</string>)"
               R"(<string name="msg_badge_level">Earned at level %d</string></resources>)";
        ResourceMgr::init();
        // Runs after the folder exists and TOVA_DATA_DIR names it, so the badges go to this case's
        // own store.
        DatabaseDao::initdb();
    }
    void TearDown() override {
        DialogTest::TearDown();
        ::unsetenv("TOVA_DATA_DIR");
        fs::remove_all(data);
    }

    // Ids in held are stored without a check against the catalogue, so a case can own a badge that
    // is not on show. The level follows from the index: b2 gets level 12.
    static void storeBadges(int catalogue, const std::vector<std::string>& held) {
        for (int i = 0; i < catalogue; ++i) {
            BadgeInfo badge;
            badge.setBid("b" + std::to_string(i));
            badge.setLevel(10 + i);
            badge.setResource("badge.png");
            DatabaseDao::setBadgeInfo(badge);
        }
        for (const std::string& bid : held) {
            BadgeStoreInfo mine;
            mine.setBid(bid);
            mine.setCount(1);
            DatabaseDao::setBadgeStoreInfo(mine);
        }
    }

    // The badge menus in catalogue order, and their items.
    static std::vector<MenuX*> badgeMenus(BadgeLayer* panel) {
        std::vector<MenuX*> menus;
        collect(panel, menus);
        return menus;
    }
    // The cast is unchecked and front() needs a child, so this holds only for menus whose first
    // child is a menu item.
    static MenuItem* itemOf(MenuX* menu) { return static_cast<MenuItem*>(menu->getChildren().front()); }
    // Looks at direct children only and gives null if none is a scroll view.
    static ScrollView* scrollOf(BadgeLayer* panel) {
        for (Node* child : panel->getChildren())
            if (auto* scroll = dynamic_cast<ScrollView*>(child)) return scroll;
        return nullptr;
    }
    static BorderLabel* countOf(BadgeLayer* panel) {
        for (Node* child : panel->getChildren())
            if (auto* label = dynamic_cast<BorderLabel*>(child)) return label;
        return nullptr;
    }
    // Where a menu's item sits on the screen.
    static Point onScreen(MenuX* menu) { return menu->convertToWorldSpace(Point(0, 0)); }

    fs::path data;

private:
    // Depth first in child order, which is what makes the result follow the catalogue. The walk
    // does not go down into a menu it has found.
    static void collect(Node* node, std::vector<MenuX*>& menus) {
        for (Node* child : node->getChildren()) {
            if (auto* menu = dynamic_cast<MenuX*>(child))
                menus.push_back(menu);
            else
                collect(child, menus);
        }
    }
};
}  // namespace

TEST_F(BadgePanelTest, GridHasThreeBadgesARowAndCountsHeldOverTotal) {
    storeBadges(7, {"b1", "b5", "elsewhere"});  // one held badge the catalogue lacks
    BadgeLayer* panel = BadgeLayer::create(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_EQ(panel->getZOrder(), 998);
    // The held figure counts stored records, so "elsewhere" is included although it has no cell in
    // the grid.
    EXPECT_EQ(countOf(panel)->getString(), "3/7");
    EXPECT_EQ(countOf(panel)->getPosition(), LayoutUtil::pointOfScreen(0.5f, 0.74f));
    int pictures = 0;  // the panel and its backdrop, both on the screen's centre
    for (Node* child : panel->getChildren()) {
        // The count label is ruled out explicitly, as it would otherwise be counted if it is a
        // Sprite as well.
        if (dynamic_cast<Sprite*>(child) && !dynamic_cast<BorderLabel*>(child)) {
            EXPECT_EQ(child->getPosition(), LayoutUtil::pointOfScreen(0.5f, 0.5f));
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 2);

    const float w = LayoutUtil::widthOfScreen(1), h = LayoutUtil::heightOfScreen(1);
    std::vector<MenuX*> menus = badgeMenus(panel);
    ASSERT_EQ(menus.size(), 7u);
    for (unsigned i = 0; i < menus.size(); ++i) {
        const Point at = onScreen(menus[i]);
        // Columns are 180 apart and rows go down by 180. Badge 5 is in column 2 of row 1, so it
        // sits at 0.2w + 360, 0.6h - 180.
        EXPECT_FLOAT_EQ(at.x, 0.2f * w + 180 * (i % 3)) << i;
        EXPECT_FLOAT_EQ(at.y, 0.6f * h - 180 * (i / 3)) << i;
        EXPECT_EQ(menus[i]->getTouchPriority(), -128);
        // The window is the lower 70% of the screen. It bounds where a badge can be tapped, as the
        // scrolling case below shows.
        EXPECT_EQ(menus[i]->getVisibleRect(), Rect(0, 0, w, 0.7f * h));
        const bool held = i == 1 || i == 5;
        MenuItem* item = itemOf(menus[i]);
        EXPECT_EQ(item->getTag(), 10 + static_cast<int>(i));
        // Enabled is the reverse of held: only a badge still to be earned answers a tap. Such a
        // badge is also faded, to about 30% of 255.
        EXPECT_EQ(item->isEnabled(), !held) << i;
        EXPECT_EQ(item->getOpacity(), held ? 255 : 76) << i;
    }
    // the seventh badge is alone in the third row, at the left
    EXPECT_FLOAT_EQ(onScreen(menus[6]).x, onScreen(menus[0]).x);
    // One lower than the menus' -128, which puts the scroll view ahead of them for a touch.
    EXPECT_EQ(scrollOf(panel)->getTouchPriority(), -129);
}

TEST_F(BadgePanelTest, EmptyCatalogueCountsZeroOverZero) {
    BadgeLayer* panel = BadgeLayer::create(scene);
    EXPECT_EQ(countOf(panel)->getString(), "0/0");
    EXPECT_TRUE(badgeMenus(panel).empty());
    // Without a parent there is no panel, whereas an empty catalogue still gives one.
    EXPECT_EQ(BadgeLayer::create(nullptr), nullptr);
}

TEST_F(BadgePanelTest, FadedBadgeTellsItsLevelAndHeldOneIsNotTappable) {
    storeBadges(3, {"b0"});
    BadgeLayer* panel = BadgeLayer::create(scene);
    std::vector<MenuX*> menus = badgeMenus(panel);
    tap(onScreen(menus[0]));
    EXPECT_TRUE(dialogs().empty());
    // Badge 2 is not held and has level 10 + 2, the 12 that fills %d in the message.
    tap(onScreen(menus[2]));
    ASSERT_EQ(dialogs().size(), 1u);
    auto* text = dynamic_cast<Label*>(dialogs()[0]->getContent()->getChildren().front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Earned at level 12");
}

TEST_F(BadgePanelTest, PanelClaimsEveryTouchAndScrolledOutBadgesDoNothing) {
    // 25 badges make nine rows, with badge 24 alone in the last one, 8 * 180 = 1440 below the
    // first.
    storeBadges(25, {});
    TouchCounter* below = TouchCounter::create(0);
    scene->addChild(below);
    int menuBelow = 0;
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(600, 900));
    item->setCallback([&](MenuItem*) { ++menuBelow; });
    scene->addChild(Menu::create({item}));  // a menu at -128 registered before the panel

    BadgeLayer* panel = BadgeLayer::create(scene);
    frames(1);
    tap(Point(30, 40));  // beside the badges, in the window and above it
    tap(Point(30, 0.85f * LayoutUtil::heightOfScreen(1)));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(menuBelow, 0);

    // every row can be scrolled into the window, and a badge scrolled out of it is not tapped where it would be
    std::vector<MenuX*> menus = badgeMenus(panel);
    ScrollView* scroll = scrollOf(panel);
    // Offset zero brings the last row up to 0.1h. The first row is then at 0.1h + 1440, above the
    // window's top edge.
    scroll->setContentOffset(Point(0, 0));
    const float h = LayoutUtil::heightOfScreen(1);
    EXPECT_NEAR(onScreen(menus[24]).y, 0.1f * h, 0.01f);
    const Point outside = onScreen(menus[0]);
    // Guards the next tap: were the badge still inside the window, a missing dialog would prove
    // nothing about clipping.
    ASSERT_GT(outside.y, 0.7f * h);
    tap(outside);
    EXPECT_TRUE(dialogs().empty());
    tap(onScreen(menus[24]));
    EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(BadgePanelTest, CurtainOpensAndClosesByRelativeMoves) {
    CurtainLayer* curtain = CurtainLayer::create(scene);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getZOrder(), 998);
    Sprite* left = curtain->getLeftHalf();
    Sprite* right = curtain->getRightHalf();
    const float w = LayoutUtil::widthOfScreen(1), h = LayoutUtil::heightOfScreen(1);
    EXPECT_EQ(left->getAnchorPoint(), Point(1, 1));
    EXPECT_EQ(right->getAnchorPoint(), Point(0, 1));
    // The closed halves overlap by a tenth of the width. On a screen 640 wide, the left one's
    // right edge is at 352 and the right one's left edge at 288, so a picture 352 wide reaches
    // each outer side.
    EXPECT_EQ(left->getPosition(), Point(0.55f * w, h));
    EXPECT_EQ(right->getPosition(), Point(0.45f * w, h));
    EXPECT_TRUE(right->isFlipX());
    EXPECT_FALSE(left->isFlipX());

    const Point leftStart = left->getPosition(), rightStart = right->getPosition();
    curtain->open();
    frames(40);  // 0.6 s at 60 frames a second, and a little more
    EXPECT_EQ(left->getPosition(), leftStart + Point(-640, 0));
    EXPECT_EQ(right->getPosition(), rightStart + Point(640, 0));
    EXPECT_FLOAT_EQ(left->getRotation(), 20);
    EXPECT_FLOAT_EQ(right->getRotation(), -20);
    curtain->close();
    frames(40);
    EXPECT_EQ(left->getPosition(), leftStart);
    EXPECT_EQ(right->getPosition(), rightStart);
    EXPECT_FLOAT_EQ(left->getRotation(), 0);
    EXPECT_FLOAT_EQ(right->getRotation(), 0);
    // Opening twice with no close between adds the moves up, 2 * 640 = 1280, so the halves return
    // to their start only if each open is matched by a close. The frames between let the first
    // move finish.
    curtain->open();
    frames(40);
    curtain->open();
    frames(40);
    EXPECT_EQ(left->getPosition(), leftStart + Point(-1280, 0));

    curtain->dismiss();
    // No frame runs after dismiss(), so the curtain, the scene's only child here, has to leave at
    // once.
    EXPECT_TRUE(scene->getChildren().empty());
}
