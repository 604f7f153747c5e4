/*
 * Drives the toolkit's widgets in a scene by running a set number of frames and reading back
 * labels, percentages, child nodes, textures and positions. A check placed right after a call
 * proves an immediate effect, while one after `frames` covers work spread over time, so moving a
 * check across a `frames` call changes what it proves. Outline textures are kept across labels, so
 * the test that counts them empties that store first.
 */
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/ClipSprite.h"
#include "toolkit/OOSprite.h"
#include "toolkit/ProgressSprite.h"
#include "toolkit/TextField.h"

using namespace engine;

namespace {
class WidgetTest : public ToolkitTest {
protected:
    ProgressSprite* bar(int value, int max, ProgressType type) {
        ProgressSprite* progress =
            ProgressSprite::createProgress("bar.png", "body.png", value, max, false, type, false, true, false);
        scene->addChild(progress);
        return progress;
    }
};

// Counts the calls of a stop listener.
class StopCounter : public Object {
public:
    bool init() { return true; }
    void stopped() { ++calls; }
    // A count rather than a flag, so a second call for the same stop shows up as 2.
    int calls = 0;
};
}  // namespace

// The shown value climbs to 35 in seven steps of five, then takes two steps of one to 37. At three
// frames a step that is 27 frames, so the loop's 60 leave enough over to catch a second stop call.
TEST_F(WidgetTest, ProgressWalksInFivesThenOnesAndStopsOnce) {
    ProgressSprite* progress = bar(0, 100, PROGRESS_COUNT);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getLabel()->getString(), "0/0");  // not refreshed by the set-up
    StopCounter* counter = createAutoreleased<StopCounter>();
    progress->setOnStopListener(counter, callfunc_selector(StopCounter::stopped));
    progress->setChangeInterval(0.05f);  // three frames a step, so every shown value can be seen
    progress->setValue(37);
    EXPECT_TRUE(progress->isAnimating());
    std::vector<int> shown;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Notes a value when it differs from the last one noted, so the frames a value stays on
        // give one entry.
        if (shown.empty() || shown.back() != progress->getShowValue()) shown.push_back(progress->getShowValue());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35, 36, 37}));
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(progress->isAnimating());
    EXPECT_EQ(progress->getLabel()->getString(), "37/100");
    EXPECT_FLOAT_EQ(progress->getBar()->getPercentage(), 37);

    progress->setValue(37);  // already there: idle at once, nothing scheduled, nobody told
    EXPECT_FALSE(progress->isAnimating());
    frames(10);
    EXPECT_EQ(counter->calls, 1);
}

// From 20, adding -50 would give -30 and must end at 0; adding 500 must end at the maximum of 100.
// The value is read before a frame runs, so it has to change within the call, while the shown
// value gets 120 frames to follow.
TEST_F(WidgetTest, ProgressTargetsStayWithinTheBarAndTheQuickBarJumps) {
    ProgressSprite* progress = bar(20, 100, PROGRESS_PERCENT);
    progress->addQuickProgress("bar.png");
    ASSERT_NE(progress->getQuickBar(), nullptr);
    EXPECT_FLOAT_EQ(progress->getQuickBar()->getPercentage(), 20);
    progress->addValue(-50);
    EXPECT_EQ(progress->getValue(), 0);
    EXPECT_FLOAT_EQ(progress->getQuickBar()->getPercentage(), 0);
    progress->addValue(500);
    EXPECT_EQ(progress->getValue(), 100);
    frames(120);
    EXPECT_EQ(progress->getShowValue(), 100);
    EXPECT_EQ(progress->getLabel()->getString(), "100%");

    // A maximum of 0 leaves no ratio to compute, so text and bar are both expected at zero.
    ProgressSprite* empty = bar(0, 0, PROGRESS_PERCENT);
    empty->setMaxValue(0);
    EXPECT_EQ(empty->getLabel()->getString(), "0%");
    EXPECT_FLOAT_EQ(empty->getBar()->getPercentage(), 0);
    EXPECT_EQ(bar(0, 10, PROGRESS_NONE)->getLabel(), nullptr);
}

TEST_F(WidgetTest, CharacterPlaysAnIdleEffectOnlyWithTwoIdsAndWhenNotShaking) {
    struct Case {
        std::vector<int> ids;
        bool shaking;
        bool plays;
    } cases[] = {{{5, 5}, false, true}, {{5, 5, 5}, false, false}, {{5, 5}, true, false}};
    for (const Case& c : cases) {
        OOSprite* character = OOSprite::create("body.png", "eye.png");
        ASSERT_NE(character, nullptr);
        EXPECT_GE(character->getEyeInterval(), 6.0f);
        EXPECT_LE(character->getEyeInterval(), 11.94f + 1e-4f);  // 99 * 6 / 100 + 6 in float rounding
        ASSERT_NE(character->getEye(), nullptr);
        EXPECT_EQ(character->getEye()->getPosition(), Point(10, 5.2f));
        scene->addChild(character);
        character->setFrameIds(c.ids);
        if (c.shaking) character->shake(nullptr);
        // Called directly, because waiting out the interval would take at least six seconds of
        // frames per case.
        character->changeEye(0);
        EXPECT_EQ(character->getChildByTag(OOSprite::kIdleEffectTag) != nullptr, c.plays) << c.ids.size();
        frames(1);
        // The two eye pictures differ in size, so the size tells which one is shown. The eye must
        // close and reopen in all three cases, whether or not the idle effect plays.
        EXPECT_EQ(character->getEye()->getTexture()->getContentSize(), Size(2, 2));  // closed
        frames(12);
        EXPECT_EQ(character->getEye()->getTexture()->getContentSize(), Size(20, 10));  // open again
    }
}

TEST_F(WidgetTest, CharacterShakesClicksAndStartsOver) {
    OOSprite* character = OOSprite::create("body.png");
    scene->addChild(character);
    EXPECT_EQ(character->getEye(), nullptr);
    character->setFrameIds({5, 5});
    character->changeEye(0);
    character->shake(nullptr);  // stops the idle effect only
    EXPECT_TRUE(character->isShaking());
    EXPECT_EQ(character->getChildByTag(OOSprite::kIdleEffectTag), nullptr);
    // Given a picture, shake adds a child under kShakeTag, which stopShake must take away again
    // together with the shaking state.
    character->shake("eye.png");
    Node* shaker = character->getChildByTag(OOSprite::kShakeTag);
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->getZOrder(), 1001);
    character->stopShake();
    EXPECT_FALSE(character->isShaking());
    EXPECT_EQ(character->getChildByTag(OOSprite::kShakeTag), nullptr);

    character->click(true);
    frames(3);
    character->click(false);  // released before the press had grown
    frames(10);
    EXPECT_FLOAT_EQ(character->getScale(), 1.0f);
    character->blink(true);
    frames(20);
    EXPECT_NE(character->getScale(), 1.0f);
    // No frame runs between this call and the check, so the call itself must put the scale back to
    // 1.
    character->blink(false);
    EXPECT_FLOAT_EQ(character->getScale(), 1.0f);

    // Shaking is on and the frame ids {5, 5} are still set here, so the change of picture has both
    // to clear.
    character->shake("eye.png");
    character->setDisplayFrame("bar.png", "eye.png");
    EXPECT_FALSE(character->isShaking());
    EXPECT_TRUE(character->getFrameIds().empty());
    EXPECT_EQ(character->getChildrenCount(), 1u);  // the new eye only
}

TEST_F(WidgetTest, BorderIsMadeAgainForEveryTextAndSitsBehindIt) {
    BorderLabel* label =
        BorderLabel::create("12", "Vivian", 18, Size(), TextHAlignment::Center, TextVAlignment::Top, 2, {0, 0, 0});
    ASSERT_NE(label, nullptr);
    scene->addChild(label);
    // Looked up afresh on each use, since setString may replace the border node.
    auto border = [label]() {
        EXPECT_EQ(label->getChildrenCount(), 1u);
        return dynamic_cast<RenderTexture*>(label->getChildren()[0]);
    };
    ASSERT_NE(border(), nullptr);
    EXPECT_EQ(border()->getZOrder(), -1);
    float shortWidth = border()->getContentSize().width;
    label->setString("123456");
    ASSERT_NE(border(), nullptr);
    Size size = label->getContentSize();
    // A border of 2 on both sides adds 4 to the rounded-up text size: a text 50.3 wide needs 51 +
    // 4 = 55.
    EXPECT_EQ(border()->getContentSize(), Size(std::ceil(size.width) + 4, std::ceil(size.height) + 4));
    EXPECT_GT(border()->getContentSize().width, shortWidth);
    EXPECT_EQ(border()->getPosition(), Point(size.width / 2, size.height / 2));
    EXPECT_EQ(label->getColor(), (Color3B{255, 255, 255}));
}

// A text shown already keeps its outline; a text shown before, on any label of the same look, takes the outline
// drawn then; a different border colour or size is a different outline.
TEST_F(WidgetTest, BorderOutlinesAreKeptByTheirLook) {
    // The store is shared between labels, so outlines left by an earlier test in the same process
    // would spoil the count of four below.
    BorderLabel::purgeOutlines();
    auto make = [](const char* text, Color3B colour, float size) {
        return BorderLabel::create(text, "Vivian", size, Size(), TextHAlignment::Center, TextVAlignment::Top, 2,
                                   colour);
    };
    auto outline = [](BorderLabel* label) {
        auto* border = dynamic_cast<RenderTexture*>(label->getChildren().at(0));
        return border ? border->getTexture() : nullptr;
    };
    BorderLabel* lives = make("7", {0, 0, 0}, 18);
    scene->addChild(lives);
    Node* before = lives->getChildren().at(0);
    lives->setString("7");
    EXPECT_EQ(lives->getChildren().at(0), before) << "the same text is not drawn again";
    Texture2D* seven = outline(lives);
    lives->setString("8");
    EXPECT_NE(outline(lives), seven);
    lives->setString("7");
    EXPECT_EQ(outline(lives), seven) << "a text shown before takes its kept outline";

    BorderLabel* other = make("7", {0, 0, 0}, 18);
    EXPECT_EQ(outline(other), seven);
    EXPECT_EQ(other->getChildren().at(0)->getPosition(), lives->getChildren().at(0)->getPosition());
    EXPECT_NE(outline(make("7", {255, 0, 0}, 18)), seven);
    EXPECT_NE(outline(make("7", {0, 0, 0}, 20)), seven);
    // The four are "7" and "8" in black at 18, "7" in red at 18 and "7" in black at 20; the second
    // black "7" at 18 adds none.
    EXPECT_EQ(BorderLabel::keptOutlines(), 4u);
    BorderLabel::purgeOutlines();
    EXPECT_EQ(BorderLabel::keptOutlines(), 0u);
}

TEST_F(WidgetTest, TextFieldOpensTheKeyboardOnlyForTouchesOnIt) {
    TextField* field = TextField::create("name", "Vivian", 20);
    field->setPosition(320, 480);
    scene->addChild(field);
    Size size = field->getContentSize();
    TouchDispatcher* touches = director()->getTouchDispatcher();
    touches->touchBegan(0, Point(320 + size.width / 2 - 1, 480));
    EXPECT_TRUE(field->isAttachedWithIME());
    touches->touchEnded(0, Point(320, 480));
    // The position is the field's centre, so a full height above it lies beyond the top edge, and
    // this touch must close the keyboard.
    touches->touchBegan(1, Point(320, 480 + size.height));
    EXPECT_FALSE(field->isAttachedWithIME());
    touches->touchEnded(1, Point(320, 480));
    field->removeFromParent();
    touches->touchBegan(2, Point(320, 480));  // no longer registered
    EXPECT_FALSE(field->isAttachedWithIME());
}

// The rectangle spans 100 to 150 across and 200 to 260 up. One piece starts at its top edge, 260,
// and one lies below it at 200 - 960 = -760. The side pieces start at 100 - 640 = -540 and at 150;
// they are cut to the rectangle's height of 60 and placed at its middle less 480, 230 - 480 =
// -250.
TEST_F(WidgetTest, ClipFrameLaysFourPiecesAroundTheRectangle) {
    ClipSprite* clip = ClipSprite::create("mask.png", Rect(100, 200, 50, 60));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->getChildrenCount(), 4u);
    const auto& pieces = clip->getChildren();
    EXPECT_EQ(pieces[0]->getPosition(), Point(0, 260));
    EXPECT_EQ(pieces[1]->getPosition(), Point(0, 200 - 960));
    EXPECT_EQ(pieces[2]->getPosition(), Point(100 - 640, 200 - 480 + 30));
    EXPECT_EQ(pieces[3]->getPosition(), Point(150, 200 - 480 + 30));
    EXPECT_EQ(dynamic_cast<Sprite*>(pieces[2])->getTextureRect(), Rect(0, 0, 640, 60));
    // Pieces left over from the old rectangle would raise the count to eight.
    clip->setRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(clip->getChildrenCount(), 4u);
    EXPECT_EQ(clip->getChildren()[0]->getPosition(), Point(0, 10));
}
