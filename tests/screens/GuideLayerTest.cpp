#include <map>
#include <string>
#include <tuple>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/screens/GuideFixture.h"
#include "toolkit/LayoutUtil.h"

using namespace engine;

namespace {
// Where a slide or a move has ended (eases may leave the last bit of a float).
::testing::AssertionResult at(const Point& actual, const Point& expected) {
    if (actual.fuzzyEquals(expected, 0.01f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << actual.x << "," << actual.y << ", not " << expected.x << ","
                                         << expected.y;
}
bool insideAny(const Point& point, const std::vector<Rect>& rects) {
    for (const Rect& rect : rects)
        if (rect.containsPoint(point)) return true;
    return false;
}
}  // namespace

TEST_F(GuideTest, OnlyTheTutorialLevelsGetAnOverlay) {
    for (int level : {-1, 0, 9, 14, 17}) {
        EXPECT_EQ(GuideLayer::create(level, scene), nullptr) << level;
    }
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_EQ(GuideLayer::create(1, nullptr), nullptr);

    for (int level : {1, 2, 3, 4, 5, 6, 7, 8, 15, 16}) {
        GuideLayer* guide = GuideLayer::create(level, scene);
        ASSERT_NE(guide, nullptr) << level;
        EXPECT_EQ(guide->getParent(), scene);
        EXPECT_EQ(guide->getZOrder(), 998);
        EXPECT_EQ(guide->getStep(), 1);
        EXPECT_FALSE(GuideLayer::dismissed());
        guide->removeFromParent();
    }
}

// Each lesson played through with the board stand-in: a touch outside the shown cells is kept from the board, one
// on the newest shown cell reaches it and the board answers with next(); a tap on the overlay runs a tap step; a
// step that lets nothing through waits for next() (the board's animation ending). Every step is visited once, the
// finger points into the cells it lets through, and the panel never shows without a text or an example, nor
// anywhere but wholly on the screen, on both screen heights.
TEST_F(GuideTest, EveryLessonWalksToItsDismissal) {
    const std::map<int, int> stepsOf = {{1, 13}, {2, 10}, {3, 26}, {4, 4},   {5, 4},
                                        {6, 7},  {7, 5},  {8, 5},  {15, 16}, {16, 4}};
    for (const float height : {960.0f, 1136.0f}) {
        for (const auto& [level, steps] : stepsOf) {
            screenHeight(height);
            BoardStandIn* board = BoardStandIn::create();
            scene->addChild(board);
            GuideLayer* guide = GuideLayer::create(level, scene);
            ASSERT_NE(guide, nullptr);
            board->onTouch = [guide] { guide->next(); };
            int visited = 0;
            while (!GuideLayer::dismissed() && visited < 40) {
                ++visited;
                const int step = guide->getStep();
                const std::string where = "level " + std::to_string(level) + " step " + std::to_string(step) + " on " +
                                          std::to_string(static_cast<int>(height));
                const std::vector<Rect> pass = guide->passRects();
                if (!pass.empty() && guide->getFinger()->isVisible()) {
                    EXPECT_TRUE(insideAny(guide->getFinger()->getPosition(), pass)) << where;
                }
                if (guide->getPanel()->isVisible()) {
                    EXPECT_TRUE(!guide->getText()->getString().empty() ||
                                guide->getPanel()->getChildByTag(GuideLayer::kExampleTag))
                        << where;
                }
                frames(30);
                if (guide->getPanel()->isVisible()) {
                    const Rect panel = guide->getPanel()->boundingBox();
                    EXPECT_GE(panel.getMinX(), 0) << where;
                    EXPECT_LE(panel.getMaxX(), 640) << where;
                    EXPECT_GE(panel.getMinY(), 0) << where;
                    EXPECT_LE(panel.getMaxY(), height) << where;
                }

                const int touched = board->began;
                tap(Point(5, 5));  // outside every cell the lessons show
                EXPECT_EQ(board->began, touched) << where;
                if (!pass.empty()) {
                    EXPECT_EQ(guide->getStep(), step) << where;
                    tap(centre(pass.back()));
                    EXPECT_EQ(board->began, touched + 1) << where;
                } else if (guide->getStep() == step && !GuideLayer::dismissed()) {
                    guide->next();  // a step that waits for the board
                }
                EXPECT_TRUE(GuideLayer::dismissed() || guide->getStep() == step + 1) << where;
            }
            EXPECT_EQ(visited, steps) << "level " << level;
            frames(1);
            EXPECT_EQ(scene->getChildrenCount(), 1u) << "level " << level;  // the board alone
            board->removeFromParent();
        }
    }
}

TEST_F(GuideTest, ShorterScreensLowerTheBoardBy84AndTheArrowBy170) {
    struct Seen {
        Point finger, arrow, panel, panelAfterTap;
        Rect firstCell;
    };
    auto look = [&](float height, int level) {
        screenHeight(height);
        GuideLayer* guide = GuideLayer::create(level, scene);
        Seen seen;
        seen.finger = guide->getFinger()->getPosition();
        frames(30);
        seen.arrow = guide->getArrow()->getPosition();
        seen.panel = guide->getPanel()->getPosition();
        tap(Point(5, 5));
        if (level == 1) {
            tap(Point(5, 5));
            seen.firstCell = guide->passRects().at(0);
        }
        frames(30);
        seen.panelAfterTap = guide->getPanel()->getPosition();
        guide->removeFromParent();
        return seen;
    };
    const Seen tall = look(1136, 1), shortScreen = look(960, 1);
    EXPECT_EQ(tall.finger, Point(71, 901));
    EXPECT_EQ(shortScreen.finger, Point(71, 817));
    EXPECT_TRUE(at(tall.arrow, Point(500, 960)));
    EXPECT_TRUE(at(shortScreen.arrow, Point(500, 790)));
    EXPECT_TRUE(at(tall.panel, Point(320, 668)));
    EXPECT_TRUE(at(shortScreen.panel, Point(320, 584)));
    EXPECT_EQ(tall.firstCell, Rect(52, 857, 74, 74));
    EXPECT_EQ(shortScreen.firstCell, Rect(52, 773, 74, 74));

    // Level 6's first tap puts the panel at one place on every screen.
    EXPECT_TRUE(at(look(1136, 6).panelAfterTap, Point(320, 668)));
    EXPECT_TRUE(at(look(960, 6).panelAfterTap, Point(320, 668)));
}

TEST_F(GuideTest, TouchesReachTheBoardOnlyInsideTheShownCells) {
    BoardStandIn* board = BoardStandIn::create();
    scene->addChild(board);
    GuideLayer* guide = GuideLayer::create(1, scene);
    tap(Point(89, 810));  // on the first cell, but step 1 is a tap on the overlay
    EXPECT_EQ(board->began, 0);
    EXPECT_EQ(guide->getStep(), 2);
    tap(Point(89, 810));
    ASSERT_EQ(guide->getStep(), 3);

    // Step 3 shows the top-left cell: (52, 773) to (126, 847) on this screen.
    struct Case {
        Point at;
        bool reachesBoard;
    } cases[] = {
        {{89, 810}, true},  {{52, 773}, true},   {{126, 847}, true},      {{51, 810}, false},
        {{89, 848}, false}, {{165, 810}, false}, {{89, 857 + 37}, false},  // where the cell is on a tall screen
    };
    for (const Case& c : cases) {
        const int before = board->began;
        tap(c.at);
        EXPECT_EQ(board->began - before, c.reachesBoard ? 1 : 0) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(guide->getStep(), 3);  // the board did not say the move was made

    // A step that waits for the board's animation claims every touch and ignores it.
    guide->next();
    guide->next();
    ASSERT_EQ(guide->getStep(), 5);
    const int before = board->began;
    tap(Point(89, 810));
    tap(Point(400, 100));
    EXPECT_EQ(board->began, before);
    EXPECT_EQ(guide->getStep(), 5);
}

TEST_F(GuideTest, NextIsIgnoredWhereTheStepDoesNotExpectIt) {
    GuideLayer* guide = GuideLayer::create(1, scene);
    frames(30);
    auto state = [&] {
        return std::make_tuple(guide->getStep(), guide->getText()->getString(), guide->getFinger()->isVisible(),
                               guide->getPanel()->isVisible(), guide->getPanel()->getPosition().x,
                               guide->getArrow()->isVisible(), guide->getArrow()->getRotation(),
                               guide->getPanel()->numberOfRunningActions());
    };
    const auto before = state();
    guide->next();  // step 1 waits for a tap
    EXPECT_EQ(state(), before);

    GuideLayer* two = GuideLayer::create(2, scene);
    for (int i = 0; i < 3; ++i) two->next();
    EXPECT_EQ(two->getStep(), 1);
    tap(Point(5, 5));  // the newest overlay sees the touch first
    EXPECT_EQ(two->getStep(), 2);
}

TEST_F(GuideTest, DismissedStaysTrueUntilTheNextCreate) {
    GuideLayer* guide = GuideLayer::create(4, scene);
    tap(Point(5, 5));
    guide->next();
    guide->next();
    ASSERT_EQ(guide->getStep(), 4);
    EXPECT_FALSE(GuideLayer::dismissed());
    tap(Point(5, 5));
    EXPECT_TRUE(GuideLayer::dismissed());
    EXPECT_EQ(guide->getParent(), nullptr);
    frames(2);
    EXPECT_TRUE(GuideLayer::dismissed());
    EXPECT_EQ(GuideLayer::create(9, scene), nullptr);
    EXPECT_TRUE(GuideLayer::dismissed());
    ASSERT_NE(GuideLayer::create(1, scene), nullptr);
    EXPECT_FALSE(GuideLayer::dismissed());
}

TEST_F(GuideTest, PanelAndArrowSlideInFromTheSideAndSettle) {
    struct Case {
        int level;
        Point panelStart, panelEnd;
    } cases[] = {
        {1, {-180, 584}, {320, 584}},  // at the middle: from the left
        {6, {880, 256}, {380, 256}},   // right of the middle: from the right
    };
    for (const Case& c : cases) {
        GuideLayer* guide = GuideLayer::create(c.level, scene);
        EXPECT_TRUE(guide->getPanel()->isVisible());
        EXPECT_EQ(guide->getPanel()->getPosition(), c.panelStart) << c.level;
        frames(24);
        EXPECT_TRUE(at(guide->getPanel()->getPosition(), c.panelEnd)) << c.level;
        guide->removeFromParent();
    }
    GuideLayer* guide = GuideLayer::create(1, scene);
    EXPECT_EQ(guide->getArrow()->getPosition(), Point(-100, 790));
    frames(24);
    EXPECT_TRUE(at(guide->getArrow()->getPosition(), Point(500, 790)));
    EXPECT_EQ(guide->getArrow()->getRotation(), -60);

    // The first tap turns the arrow to the left-hand target, which it reaches from the right.
    tap(Point(5, 5));
    EXPECT_EQ(guide->getArrow()->getRotation(), -110);
    EXPECT_EQ(guide->getArrow()->getPosition(), Point(800, 790));
    frames(24);
    EXPECT_TRUE(at(guide->getArrow()->getPosition(), Point(200, 790)));
    EXPECT_EQ(guide->getText()->getString(), ResourceMgr::getText("lbl_guide_level1_step2"));
    // The second hides it and shows the finger, pulsing, with the panel low on the right.
    tap(Point(5, 5));
    EXPECT_FALSE(guide->getArrow()->isVisible());
    EXPECT_TRUE(guide->getFinger()->isVisible());
    frames(24);
    EXPECT_TRUE(at(guide->getPanel()->getPosition(), Point(400, 216)));  // (420, 216) would pass the right edge
}

TEST_F(GuideTest, TheFingerPulsesThreeTimesThenRests) {
    Sprite* finger = GuideLayer::create(3, scene)->getFinger();
    ASSERT_TRUE(finger->isVisible());
    EXPECT_EQ(finger->getAnchorPoint(), Point(0, 1));
    struct Mark {
        int frame;  // since the start
        float scale;
    } marks[] = {{18, 0.8f}, {36, 1.2f}, {90, 0.8f}, {108, 1.2f}, {200, 1.2f}, {288, 1.2f}, {306, 0.8f}};
    int now = 0;
    for (const Mark& mark : marks) {
        frames(mark.frame - now);
        now = mark.frame;
        EXPECT_NEAR(finger->getScale(), mark.scale, 1e-3) << "frame " << mark.frame;
    }
}

TEST_F(GuideTest, ATraceWalksThePathThriceThenPauses) {
    GuideLayer* guide = GuideLayer::create(2, scene);
    Sprite* finger = guide->getFinger();
    EXPECT_FALSE(finger->isVisible());
    tap(Point(5, 5));
    ASSERT_TRUE(finger->isVisible());
    const Point home(147, 817);
    struct Mark {
        int frame;
        Point at;
    } marks[] = {
        {36, home + Point(0, -228)},
        {72, home + Point(0, -456)},
        {78, home + Point(38, -456)},  // first time
        {90, home + Point(0, -38)},
        {120, home + Point(0, -228)},  // second
        {204, home + Point(0, -228)},  // third
        {270, home},
        {330, home},  // the pause
        {378, home + Point(0, -228)},
    };
    int now = 0;
    for (const Mark& mark : marks) {
        frames(mark.frame - now);
        now = mark.frame;
        EXPECT_TRUE(at(finger->getPosition(), mark.at)) << "frame " << mark.frame;
    }
    // The panel went to where it was, moved up and right: (420, 784), as far right as the screen has room for.
    EXPECT_TRUE(at(guide->getPanel()->getPosition(), Point(400, 784)));
}

TEST_F(GuideTest, ExamplesAndTheBadgeLeaveThePanelAtTheirStep) {
    GuideLayer* four = GuideLayer::create(4, scene);
    Node* example = four->getPanel()->getChildByTag(GuideLayer::kExampleTag);
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(example->getPosition(), Point(240, 48));
    ASSERT_EQ(example->getChildrenCount(), 3u);
    EXPECT_EQ(example->getChildren().at(0)->getPosition(), Point(-120, 0));
    EXPECT_EQ(example->getChildren().at(1)->getScale(), 0.6f);
    EXPECT_EQ(example->getChildren().at(2)->getPosition(), Point(120, 0));
    EXPECT_EQ(four->getText()->getString(), "");
    tap(Point(5, 5));
    EXPECT_EQ(four->getPanel()->getChildByTag(GuideLayer::kExampleTag), nullptr);
    EXPECT_EQ(four->getText()->getString(), ResourceMgr::getText("lbl_guide_level4_step1"));
    four->removeFromParent();

    GuideLayer* fifteen = GuideLayer::create(15, scene);
    Sprite* panel = fifteen->getPanel();
    auto* second = dynamic_cast<Label*>(panel->getChildByTag(GuideLayer::kExampleTag));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getString(), ResourceMgr::getText("lbl_guide_level15_step2"));
    EXPECT_EQ(second->getPosition(), LayoutUtil::pointOfNode(panel, 0.5f, 0.14f));
    ASSERT_NE(panel->getChildByTag(GuideLayer::kBadgeTag), nullptr);
    EXPECT_EQ(panel->getChildByTag(GuideLayer::kBadgeTag)->getScale(), 0.75f);
    EXPECT_EQ(fifteen->getText()->getPosition(), LayoutUtil::pointOfNode(panel, 0.4f, 0.28f));
    fifteen->next();
    EXPECT_EQ(panel->getChildByTag(GuideLayer::kExampleTag), nullptr);
    EXPECT_EQ(panel->getChildByTag(GuideLayer::kBadgeTag), nullptr);
    EXPECT_EQ(fifteen->getText()->getPosition(), LayoutUtil::pointOfNode(panel, 0.5f, 0.2f));
    EXPECT_EQ(fifteen->getText()->getString(), ResourceMgr::getText("lbl_guide_level15_step3"));
    EXPECT_EQ(fifteen->getFinger()->getPosition(), Point(451 - 228, 741 - 228));
}
