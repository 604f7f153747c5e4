/*
 * Sends synthetic touches through the director's touch dispatcher and checks what a menu does with
 * them, then covers item layout and picture items. The fixture stacks a centred one-item menu over
 * a layer that claims whatever reaches it, so each touch shows up either as an activation or as a
 * count on that layer. A recording script engine is made current for the duration of a test, which
 * lets script handlers be checked beside C++ callbacks. Tests steer by coordinates, so the item's
 * size and the centred menu decide which points hit.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/TouchDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingScriptEngine.h"
#include "tests/scene/TestImages.h"

using namespace engine;

namespace {
// A layer below the menu that takes whatever reaches it.
class CatchAllLayer : public Layer {
public:
    static CatchAllLayer* create() { return createAutoreleased<CatchAllLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    // Returning true claims the touch, whatever the layer's visibility, so began counts presses
    // that got past the menu.
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MenuTest : public EngineTest {
protected:
    // The base set-up comes first because it provides the scene. The catcher is added before the
    // menu, which puts it underneath and last in line for touches.
    void SetUp() override {
        EngineTest::SetUp();
        ScriptEngineManager::setCurrent(&script);
        catcher = CatchAllLayer::create();
        scene->addChild(catcher);
        item = MenuItem::create();
        item->setContentSize(Size(100, 50));
        item->setTag(7);
        item->setCallback([this](MenuItem*) { ++activations; });
        menu = Menu::create({item});  // centred: the item covers x 270..370, y 455..505
        scene->addChild(menu);
    }
    // The script engine stays current while the base tears down, and is unset before the fixture's
    // script member is destroyed, so no dangling pointer remains.
    void TearDown() override {
        EngineTest::TearDown();
        ScriptEngineManager::setCurrent(nullptr);
    }
    TouchDispatcher* touches() { return director()->getTouchDispatcher(); }

    RecordingScriptEngine script;
    CatchAllLayer* catcher = nullptr;
    MenuItem* item = nullptr;
    Menu* menu = nullptr;
    int activations = 0;
};

// The press lands on the item at y 480. The move to y 600 is above its top edge at 505, so the
// highlight goes while the menu keeps tracking the touch until release.
TEST_F(MenuTest, PressMoveOffAndReleaseActivatesNothing) {
    touches()->touchBegan(0, Point(320, 480));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getState(), MenuState::TrackingTouch);
    touches()->touchMoved(0, Point(320, 600));
    EXPECT_FALSE(item->isSelected());
    touches()->touchEnded(0, Point(320, 600));
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
    EXPECT_EQ(catcher->began, 0);  // the menu swallowed the touch
}

// Both points lie inside 270..370 by 455..505, so the press stays on the item throughout. The C++
// callback and the script handler are both expected to run, once each.
TEST_F(MenuTest, PressAndReleaseOnItemActivatesOnceWithScriptHandler) {
    item->registerScriptTapHandler(42);
    touches()->touchBegan(0, Point(300, 470));
    touches()->touchMoved(0, Point(360, 500));
    touches()->touchEnded(0, Point(360, 500));
    EXPECT_EQ(activations, 1);
    ASSERT_EQ(script.menuEvents.size(), 1u);
    EXPECT_EQ(script.menuEvents[0].item, item);
    EXPECT_EQ(script.menuEvents[0].handler, 42);
    EXPECT_EQ(script.menuEvents[0].tag, 7);
    EXPECT_FALSE(item->isSelected());
}

// Tracking outlasts the excursion to (100, 100): what counts is the item under the finger at
// release, and coming back selects it again.
TEST_F(MenuTest, LeavingAndComingBackStillActivates) {
    touches()->touchBegan(0, Point(320, 480));
    touches()->touchMoved(0, Point(100, 100));
    touches()->touchMoved(0, Point(330, 490));
    EXPECT_TRUE(item->isSelected());
    touches()->touchEnded(0, Point(330, 490));
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, TouchesTheMenuDoesNotClaimReachLowerDelegates) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Point at;
    };
    const Case cases[] = {
        {"outside every item", [] {}, Point(100, 100)},
        {"disabled item", [this] { item->setEnabled(false); }, Point(320, 480)},
        {"hidden item", [this] { item->setVisible(false); }, Point(320, 480)},
        {"disabled menu", [this] { menu->setEnabled(false); }, Point(320, 480)},
        {"hidden ancestor", [this] { scene->setVisible(false); }, Point(320, 480)},
    };
    // The four switches and the catcher's count are reset before each case, so an earlier case's
    // disabled or hidden state cannot be the reason a later one passes. activations is left alone,
    // as it must stay 0 throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item->setEnabled(true);
        item->setVisible(true);
        menu->setEnabled(true);
        scene->setVisible(true);
        catcher->began = 0;
        c.arrange();
        touches()->touchBegan(1, c.at);
        touches()->touchEnded(1, c.at);
        EXPECT_EQ(catcher->began, 1);
        EXPECT_EQ(activations, 0);
    }
}

// The scaled item covers x 220..420 and y 430..530. The point (410, 520) is inside that but
// outside the unscaled 270..370 by 455..505, so a hit test that ignored scale would miss.
TEST_F(MenuTest, ScaledItemIsHitOverItsScaledArea) {
    item->setScale(2);  // now 200 x 100 around the centre
    touches()->touchBegan(0, Point(410, 520));
    touches()->touchEnded(0, Point(410, 520));
    EXPECT_EQ(activations, 1);
}

// The callback detaches the menu while that menu is still delivering the touch. After the frames
// have run, the test uses neither menu nor item, and a press on the same spot must reach the
// catcher.
TEST_F(MenuTest, HandlerMayRemoveTheMenu) {
    item->setCallback([this](MenuItem*) {
        ++activations;
        menu->removeFromParentAndCleanup(true);
    });
    touches()->touchBegan(0, Point(320, 480));
    touches()->touchEnded(0, Point(320, 480));
    frames(2);  // the autorelease pool drains
    EXPECT_EQ(activations, 1);
    touches()->touchBegan(0, Point(320, 480));
    touches()->touchEnded(0, Point(320, 480));
    EXPECT_EQ(catcher->began, 1);
}

// Both items sit centred on the same point with equal sizes, so only the z-order of 1 separates
// them.
TEST_F(MenuTest, TopMostOverlappingItemWins) {
    auto* top = MenuItem::create();
    top->setContentSize(Size(100, 50));
    int topActivations = 0;
    top->setCallback([&](MenuItem*) { ++topActivations; });
    menu->addChild(top, 1);
    touches()->touchBegan(0, Point(320, 480));
    touches()->touchEnded(0, Point(320, 480));
    EXPECT_EQ(topActivations, 1);
    EXPECT_EQ(activations, 0);
}

// Vertically the stack starts at 45: the first centre is 45 - 25 = 20, the second 45 - 50 - 10 -
// 15 = -30. Horizontally it starts at -85: -85 + 50 = -35, then -85 + 100 + 10 + 30 = 55.
TEST_F(MenuTest, AlignsItemsWithPadding) {
    auto* second = MenuItem::create();
    second->setContentSize(Size(60, 30));
    menu->addChild(second);
    menu->alignItemsVerticallyWithPadding(10);  // total height 50 + 10 + 30 = 90
    EXPECT_EQ(item->getPosition(), Point(0, 20));
    EXPECT_EQ(second->getPosition(), Point(0, -30));
    menu->alignItemsHorizontallyWithPadding(10);  // total width 100 + 10 + 60 = 170
    EXPECT_EQ(item->getPosition(), Point(-35, 0));
    EXPECT_EQ(second->getPosition(), Point(55, 0));
}

TEST_F(MenuTest, SpriteItemShowsThePictureOfItsState) {
    auto picture = [](float w) {
        Node* node = Node::create();
        node->setContentSize(Size(w, 40));
        return node;
    };
    // The widths differ so that the content size shows which picture it came from: 80 means the
    // normal one.
    Node *normal = picture(80), *selected = picture(81), *disabled = picture(82);
    auto* sprite = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(sprite->getContentSize(), Size(80, 40));
    // Returns the first visible picture in the order normal, selected, disabled. A result of
    // selected therefore also proves that normal is hidden.
    auto shown = [&] {
        for (Node* n : {normal, selected, disabled}) {
            if (n->isVisible()) return n;
        }
        return static_cast<Node*>(nullptr);
    };
    EXPECT_EQ(shown(), normal);
    sprite->selected();
    EXPECT_EQ(shown(), selected);
    sprite->unselected();
    sprite->setEnabled(false);
    EXPECT_EQ(shown(), disabled);

    // With no selected picture, selecting must leave the normal one on show, or the item would
    // vanish while pressed.
    auto* noSelected = MenuItemSprite::create(picture(10), nullptr);
    noSelected->selected();
    EXPECT_TRUE(noSelected->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ImageItemTakesItsPictureSizeAndSurvivesAMissingOne) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("tova-menu-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeRedPng(dir / "button.png");
    auto* image = MenuItemImage::create((dir / "button.png").string(), "");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(2, 2));
    EXPECT_EQ(image->getSelectedImage(), nullptr);
    // Here only the normal picture is missing. The item is still created, and its size stays zero
    // rather than being taken from the selected picture.
    auto* missing = MenuItemImage::create((dir / "missing.png").string(), (dir / "button.png").string());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getNormalImage(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    TextureCache::purgeShared();
    std::filesystem::remove_all(dir);
}

}  // namespace
