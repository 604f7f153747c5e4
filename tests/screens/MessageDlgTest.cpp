/*
 * Checks the message dialog from creation to dismissal: which overload sets which priority, parent
 * and visibility, where panel, title, content and button row are placed, and who receives a touch.
 * Dialogs are built directly in the fixture's scene, frames or clock steps are run, and taps are
 * sent to button centres or to a corner away from the buttons. A touch counter at priority 0 below
 * the dialog shows whether a touch got past it, while the fixture's script recorder and the Calls
 * object show which handler ran. Tests that look at a dialog after it closed hold a Ref to it,
 * since leaving the scene can drop its last reference.
 */
#include <algorithm>
#include <functional>

#include "engine/action/InstantActions.h"
#include "engine/base/Array.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "screens/Dismisser.h"
#include "tests/screens/DialogFixture.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/SoundMenu.h"

using namespace engine;

namespace {
// Counts calls of a dismiss listener or of a button's native target.
class Calls : public Object {
public:
    bool init() { return true; }
    void dismissed() { ++count; }
    void pressed(Object* sender) {
        ++count;
        lastSender = sender;
    }
    int count = 0;
    Object* lastSender = nullptr;
};

// Buttons stand in the row in the order they were added, so index 0 is the first one. The cast is
// unchecked and relies on the row holding nothing but menu items.
MenuItem* rowItem(MessageDlg* dialog, unsigned index) {
    return static_cast<MenuItem*>(dialog->getButtonRow()->getChildren().at(index));
}
}  // namespace

TEST_F(DialogTest, CreatorsSetPriorityVisibilityParentAndMessage) {
    Node* parent = Node::create();
    scene->addChild(parent);
    // The overloads differ mainly in argument types, so the literals matter: after a parent, 0 is
    // taken as a priority and gives 0, while false is taken as the show flag and leaves the
    // priority at -129. Forms without a parent fall back to -128 instead.
    struct Case {
        const char* form;
        std::function<MessageDlg*()> make;
        int priority;
        bool visible;
        bool inParent;  // else in the running scene
        bool message;
    } cases[] = {
        {"priority show animate", [] { return MessageDlg::create("", "t", -5, true, false); }, -5, true, false, false},
        {"message show animate priority", [] { return MessageDlg::create("", "t", "m", false, true, 7); }, 7, false,
         false, true},
        {"priority show", [] { return MessageDlg::create("", "t", -3, false); }, -3, false, false, false},
        {"parent priority", [&] { return MessageDlg::create("", "t", parent, 0); }, 0, true, true, false},
        {"parent show", [&] { return MessageDlg::create("", "t", parent, false); }, -129, false, true, false},
        {"message parent show", [&] { return MessageDlg::create("", "t", "m", parent, true); }, -129, true, true,
         true},
        {"show animate", [] { return MessageDlg::create("", "t", true, false); }, -128, true, false, false},
    };
    for (const Case& c : cases) {
        MessageDlg* dialog = c.make();
        ASSERT_NE(dialog, nullptr) << c.form;
        EXPECT_EQ(dialog->getTouchPriority(), c.priority) << c.form;
        EXPECT_EQ(dialog->isVisible(), c.visible) << c.form;
        EXPECT_EQ(dialog->getParent(), c.inParent ? parent : static_cast<Node*>(scene)) << c.form;
        EXPECT_EQ(dialog->getZOrder(), kDialogZOrder) << c.form;
        // an empty bg is the standard panel; the title is as given, never a key
        EXPECT_EQ(dialog->getContentRectSize(), Size(400, 300)) << c.form;
        EXPECT_EQ(dialog->getTitle()->getString(), "t") << c.form;
        // The children are tested for emptiness first because front() needs at least one element;
        // a form without a message leaves the content node empty. The dynamic_cast then turns both
        // cases into a pointer that is null or a message label.
        auto* text = dynamic_cast<BorderLabel*>(dialog->getContent()->getChildren().empty()
                                                    ? nullptr
                                                    : dialog->getContent()->getChildren().front());
        EXPECT_EQ(text != nullptr, c.message) << c.form;
        if (text) {
            EXPECT_EQ(text->getString(), "m");
            EXPECT_EQ(text->getDimensions(), Size(320, 0));  // wraps at 80 % of the panel
            EXPECT_EQ(text->getPosition(), Point(0, 20));
        }
    }
    // The form with a lone priority adds the dialog to no scene and builds no panel, so callers
    // have to attach it themselves.
    MessageDlg* bare = MessageDlg::create(-7);
    EXPECT_EQ(bare->getTouchPriority(), -7);
    EXPECT_EQ(bare->getParent(), nullptr);
    EXPECT_EQ(bare->getPanel(), nullptr);
    EXPECT_EQ(MessageDlg::create()->getTouchPriority(), -128);
}

TEST_F(DialogTest, PanelLayoutAndOffsetsUseOnlyTheirOwnAxes) {
    MessageDlg* dialog = MessageDlg::create("tv_min_bg.png", "Title", -128, true, false);
    EXPECT_EQ(dialog->getPanel()->getPosition(), LayoutUtil::pointOfScreen(0.5f, 0.5f));
    // The height depends on the font, so it is measured rather than written down; the title's y is
    // the panel height of 300 less this value.
    const float titleHeight = dialog->getTitle()->boundingBox().size.height;
    ASSERT_GT(titleHeight, 0);
    EXPECT_EQ(dialog->getTitle()->getPosition(), Point(200, 300 - titleHeight));
    EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(200, 54));
    EXPECT_EQ(dialog->getContent()->getPosition(), Point(200, 150));

    dialog->setPanelOffset(Point(30, 99));  // the y of a panel offset is not used
    EXPECT_EQ(dialog->getTitle()->getPosition(), Point(230, 300 - titleHeight));
    EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(230, 54));
    // The content ignores the panel offset of 30 set above: its x is 200 - 10 = 190, not 220, and
    // its y is 150 + 25 = 175.
    dialog->setContentOffset(Point(-10, 25));
    EXPECT_EQ(dialog->getContent()->getPosition(), Point(190, 175));
    dialog->clearAllOffset();
    EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(200, 54));
    EXPECT_EQ(dialog->getContent()->getPosition(), Point(200, 150));

    Sprite* picture = Sprite::create("lbl_sure.png");
    // Setting content replaces what was there: the old message label has to go, or the count below
    // would be 2.
    dialog->setMessageContent("old")->setContent(picture);
    ASSERT_EQ(dialog->getContent()->getChildrenCount(), 1u);
    EXPECT_EQ(dialog->getContent()->getChildren().front(), picture);
    dialog->setTitle("New");
    EXPECT_EQ(dialog->getTitle()->getString(), "New");
}

TEST_F(DialogTest, ShowMakesVisibleAndAnimatesOnlyTheFirstTime) {
    MessageDlg* quiet = MessageDlg::create("", "", -128, false);
    quiet->show(false);
    EXPECT_TRUE(quiet->isVisible());
    EXPECT_EQ(quiet->numberOfRunningActions(), 0u);

    MessageDlg* dialog = MessageDlg::create("", "", -128, false);
    EXPECT_FALSE(dialog->isVisible());
    dialog->show(true);
    EXPECT_TRUE(dialog->isVisible());
    // The animation starts enlarged, at 1.2, and shrinks to the normal size.
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.2f);
    EXPECT_EQ(dialog->numberOfRunningActions(), 1u);
    frames(6);
    dialog->show(true);  // already visible: the running animation is not restarted, nor a second one added
    EXPECT_EQ(dialog->numberOfRunningActions(), 1u);
    frames(12);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
    // After 18 frames the animation has ended, but the dialog is still visible, so a further show
    // starts nothing and the scale stays at 1.
    dialog->show(true);
    EXPECT_EQ(dialog->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
}

TEST_F(DialogTest, HiddenDialogClaimsEveryTouchButItsButtonsWaitForShow) {
    TouchCounter* below = TouchCounter::create(0);
    scene->addChild(below);
    MessageDlg* dialog = MessageDlg::create("", "", -128, false);
    Calls* calls = createAutoreleased<Calls>();
    dialog->addButton("", "btn_green.png", "btn_green.png", true, calls, menu_selector(Calls::pressed), Point(0, 0),
                      1.0f, "");
    // The tap on the closing button takes the dialog out of the scene; this reference keeps it and
    // its row valid for the checks that follow.
    Ref<MessageDlg> keep(dialog);
    frames(1);
    const Point button = centreOf(rowItem(dialog, 0));
    tap(button);
    // The first tap hits the hidden button and the second an empty corner. Neither may reach the
    // counter below, nor may the button react while the dialog is hidden.
    tap(Point(5, 5));
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(calls->count, 0);
    EXPECT_EQ(dialog->getParent(), scene);

    dialog->show(false);
    tap(button);
    EXPECT_EQ(calls->count, 1);
    EXPECT_EQ(calls->lastSender, rowItem(dialog, 0));  // the target hears of the pressed item
    EXPECT_EQ(dialog->getParent(), nullptr);           // then the dialog closes
    tap(Point(5, 5));
    EXPECT_EQ(below->began, 1);  // and no longer takes the touches

    // A bare dialog has no panel or row to lay out, and still claims everything.
    MessageDlg* bare = MessageDlg::create(-128);
    scene->addChild(bare);
    // Both calls have to cope with the absent panel and row, and clearAllOffset still returns the
    // dialog so that the chain goes on.
    bare->clearAllOffset()->addButton("btn_green.png", "btn_green.png", true);
    EXPECT_EQ(bare->getContentRectSize(), Size());
    frames(1);
    tap(Point(5, 5));
    EXPECT_EQ(below->began, 1);
}

TEST_F(DialogTest, RowButtonsLineUpTenApartAndTheRowMovesByTheOffsetAfterwards) {
    MessageDlg* dialog = MessageDlg::create("", "", -128, true, false);
    // The button's offset moves the whole row, not the item: the row goes from 54 to 54 - 65 = -11
    // while the item stays at the row's origin.
    dialog->addButton("", "btn_gray.png", "btn_gray2.png", true, nullptr, nullptr, Point(0, -65), 0.8f,
                      "lbl_cancel.png");
    EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(200, 54 - 65));
    EXPECT_EQ(rowItem(dialog, 0)->getPosition(), Point(0, 0));
    // Offsets of successive buttons add up, so the row now stands at -11 + 10 = -1. Adding a
    // second button also moves the first one, as the row is centred again.
    dialog->addButton("btn_sure", "btn_green.png", "btn_green.png", true, 0, Point(0, 10));
    EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(200, 54 - 65 + 10));
    // 80 wide (scaled) and 100 wide, 10 apart, centred on the row
    EXPECT_EQ(rowItem(dialog, 0)->getPosition(), Point(-55, 0));
    // The row is 80 + 10 + 100 = 190 wide and starts at -95. The first centre is -95 + 40 = -55,
    // and the second button begins at -5, which puts its centre at 45.
    EXPECT_EQ(rowItem(dialog, 1)->getPosition(), Point(45, 0));

    // Icon and caption of the scaled button sit at 50 % and 55 % of the unscaled item.
    MenuItem* scaled = rowItem(dialog, 0);
    EXPECT_FLOAT_EQ(scaled->getScale(), 0.8f);
    const auto& parts = scaled->getChildren();  // the item's pictures, then icon and caption
    ASSERT_GE(parts.size(), 2u);
    // Icon and caption are added last, so they are counted from the end; the number of pictures
    // the item brings itself does not matter. An empty caption text still makes a label, which is
    // why the last part is a Label even here.
    auto* icon = dynamic_cast<Sprite*>(parts[parts.size() - 2]);
    auto* emptyCaption = dynamic_cast<Label*>(parts.back());
    ASSERT_TRUE(icon && emptyCaption);
    EXPECT_EQ(icon->getContentSize(), Size(30, 20));
    EXPECT_NEAR(icon->getPositionX(), 50, 1e-3);
    // The item is 40 high before scaling, so 55 % is 22; measured on the scaled item it would be
    // 17.6.
    EXPECT_NEAR(icon->getPositionY(), 22, 1e-3);
    EXPECT_EQ(emptyCaption->getPosition(), icon->getPosition());
    EXPECT_EQ(emptyCaption->getString(), "");
    // The script form's caption comes from the catalogue, at 55 % of the item.
    auto* caption = dynamic_cast<Label*>(rowItem(dialog, 1)->getChildren().back());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "OK");
    EXPECT_EQ(caption->getPosition(), Point(50, 22));
}

TEST_F(DialogTest, ButtonsCallScriptAndNativeHandlersAndCloseOnlyWhenClosing) {
    MessageDlg* dialog = MessageDlg::create("", "", -128, true, false);
    Calls* calls = createAutoreleased<Calls>();
    dialog->addButton("btn_green.png", "btn_green.png", false, 11);  // stays open, calls 11 on every tap
    dialog->addButton("", "btn_gray.png", "btn_gray.png", false, calls, menu_selector(Calls::pressed), Point(0, 0),
                      1.0f, "");
    dialog->addButton("btn_green.png", "btn_green.png", true, 13);
    Ref<MessageDlg> keep(dialog);
    frames(1);
    ASSERT_EQ(dialog->getButtonRow()->getChildrenCount(), 3u);
    EXPECT_EQ(rowItem(dialog, 0)->getScriptTapHandler(), 11);

    // Three taps over two buttons that stay open: handler 11 is heard twice and the native target
    // once, and the dialog remains in the scene.
    tap(centreOf(rowItem(dialog, 0)));
    tap(centreOf(rowItem(dialog, 1)));
    tap(centreOf(rowItem(dialog, 0)));
    ASSERT_EQ(script.menuEvents.size(), 2u);
    EXPECT_EQ(script.menuEvents[0].handler, 11);
    EXPECT_EQ(calls->count, 1);
    EXPECT_EQ(dialog->getParent(), scene);

    tap(centreOf(rowItem(dialog, 2)));
    ASSERT_EQ(script.menuEvents.size(), 3u);
    EXPECT_EQ(script.menuEvents[2].handler, 13);
    EXPECT_NE(script.menuEvents[2].item, rowItem(dialog, 2));  // the script sees a fresh item's tap
    EXPECT_EQ(dialog->getParent(), nullptr);

    // A positioned button has a menu of its own on the panel, and closes whatever its flag says; it works over
    // the overlay priority too.
    MessageDlg* overlay = MessageDlg::create("", "", -129, true, false);
    // The flag passed here is false, yet the dialog is expected to close on the tap below, unlike
    // a row button with the same flag.
    overlay->addButton("btn_setting.png", "btn_setting.png", Point(30, 30), false, 12);
    Ref<MessageDlg> keepOverlay(overlay);
    SoundMenu* own = nullptr;
    for (Node* child : overlay->getPanel()->getChildren()) {
        // The button row is left out by identity because it may be a SoundMenu as well; what
        // remains is the menu made for the positioned button.
        if (child != overlay->getButtonRow() && dynamic_cast<SoundMenu*>(child)) own = static_cast<SoundMenu*>(child);
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getPosition(), Point(30, 30));
    frames(1);
    tap(centreOf(own->getChildren().front()));
    EXPECT_EQ(script.menuEvents.back().handler, 12);
    EXPECT_EQ(overlay->getParent(), nullptr);

    // Each handler id is given back once, when its owner goes with its dialog.
    keep.reset();
    keepOverlay.reset();
    frames(1);
    // The order in which the buttons are destroyed does not matter here, so the ids are sorted
    // before comparing. An id given back twice would still show as an extra element.
    std::sort(script.removedHandlers.begin(), script.removedHandlers.end());
    EXPECT_EQ(script.removedHandlers, (std::vector<int>{11, 12, 13}));
}

TEST_F(DialogTest, DismissListenerRunsOnceAfterTheDialogLeftTheDispatcherAndOnlyWhenShown) {
    TouchCounter* below = TouchCounter::create(0);
    scene->addChild(below);
    struct Case {
        const char* form;
        bool shown;
        bool callFunc;
        int runs;
    } cases[] = {{"call function", true, true, 1},
                 {"target and selector", true, false, 1},
                 {"never shown", false, true, 0}};
    for (const Case& c : cases) {
        MessageDlg* dialog = MessageDlg::create("", "", -128, c.shown, false);
        // Frames run before the count is read, and they can drain the autorelease pool, so the
        // counter object needs an owner here.
        Ref<Calls> calls(createAutoreleased<Calls>());
        int runs = 0;
        // -1 tells a listener that never ran apart from one that ran while the touch was still
        // being swallowed, which would leave 0.
        int touchesSeenBelow = -1;
        if (c.callFunc) {
            dialog->setOnDismissListener(CallFunc::create([&](Node*) {
                ++runs;
                tap(Point(5, 5));  // the dialog no longer claims touches
                touchesSeenBelow = below->began;
            }));
        } else {
            dialog->setOnDismissListener(calls.get(), callfunc_selector(Calls::dismissed));
        }
        frames(1);
        // The counter is shared by the three cases, so it starts again at 0 before each dismissal.
        below->began = 0;
        dialog->dismiss();
        frames(2);
        // Each case sets one kind of listener, so one of the two counters stays 0 and the sum is
        // the number of times the listener was told.
        EXPECT_EQ(runs + calls->count, c.runs) << c.form;
        if (c.callFunc && c.runs) {
            EXPECT_EQ(touchesSeenBelow, 1) << c.form;
        }
    }

    // A visible dialog goes with its scene: told once, even though the scene exits again later.
    int runs = 0;
    MessageDlg* dialog = MessageDlg::create("", "", -128, true, false);
    dialog->setOnDismissListener(CallFunc::create([&](Node*) { ++runs; }));
    Scene* next = Scene::create();
    // Pushing a scene makes the current one exit, and that alone counts as the dismissal of a
    // visible dialog. The later pop and the explicit dismiss must not tell the listener a second
    // time.
    director()->pushScene(next);
    frames(1);
    EXPECT_EQ(runs, 1);
    director()->popScene();
    frames(1);
    dialog->dismiss();
    frames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DialogTest, ToastRisesAwayAfterOneSecondAndIsGoneAfterOnePointThree) {
    MessageDlg* toast = MessageDlg::show("bk_callback.png", "Hearts sent");
    ASSERT_NE(toast, nullptr);
    Ref<MessageDlg> keep(toast);
    EXPECT_EQ(toast->getTouchPriority(), -129);
    EXPECT_EQ(toast->getZOrder(), kDialogZOrder);
    EXPECT_EQ(toast->getPanel(), nullptr);
    // Without a panel the content node is placed on the screen itself, at its centre, and the
    // picture's position is relative to that.
    EXPECT_EQ(toast->getContent()->getPosition(), LayoutUtil::pointOfScreen(0.5f, 0.5f));
    auto* picture = dynamic_cast<Sprite*>(toast->getContent()->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), Point(0, 180));
    // The anchor is the middle of the top edge, so the picture hangs down from y 180 however high
    // it is.
    EXPECT_EQ(picture->getAnchorPoint(), Point(0.5f, 1));
    auto* text = dynamic_cast<Label*>(picture->getChildren().at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hearts sent");
    EXPECT_EQ(text->getPosition(), Point(180, 60));
    EXPECT_EQ(text->getDimensions(), Size(450, 0));
    EXPECT_EQ(text->getColor(), Color3B(120, 88, 20));

    // 0.98 s lies just before the end of the one-second rest, so nothing may have moved or shrunk
    // yet.
    director()->advance(0.98);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
    EXPECT_EQ(toast->getPosition(), Point(0, 0));
    // The clock is at 1.15 s, halfway through the 0.3 s exit. An even rise to 480 would be at 240
    // now, so the bounds leave room for the clock's steps.
    director()->advance(0.17);
    EXPECT_LT(toast->getScale(), 0.6f);
    EXPECT_GT(toast->getPositionY(), 200);
    EXPECT_EQ(toast->getParent(), scene);
    director()->advance(0.19);  // 1.34 s
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_FLOAT_EQ(toast->getPositionY(), 480);
}

TEST_F(DialogTest, WaitsAndPromptsAreBuiltFromTheirParts) {
    MessageDlg* spinner = MessageDlg::loading("anim_loading.png");
    EXPECT_EQ(spinner->getTouchPriority(), -129);
    EXPECT_EQ(spinner->getParent(), scene);
    Node* turning = spinner->getContent()->getChildren().at(0);
    director()->advance(0.5);
    // A quarter turn in half a second is 180 degrees a second; the tolerance of 4 degrees allows
    // for time advancing in steps.
    EXPECT_NEAR(turning->getRotation(), 90, 4);

    MessageDlg* network = MessageDlg::loading();
    EXPECT_EQ(network->getTouchPriority(), -128);
    EXPECT_TRUE(network->isVisible());
    EXPECT_EQ(network->getContentRectSize(), Size(360, 120));
    // This wait offers the player no button to close it with.
    EXPECT_EQ(network->getButtonRow()->getChildrenCount(), 0u);
    Node* lines = network->getContent()->getChildren().at(0);
    ASSERT_EQ(lines->getChildrenCount(), 2u);
    EXPECT_EQ(static_cast<Label*>(lines->getChildren()[0])->getString(), "Network");
    EXPECT_EQ(static_cast<Label*>(lines->getChildren()[0])->getPosition(), Point(0, 50));
    EXPECT_EQ(static_cast<Label*>(lines->getChildren()[1])->getString(), "Connecting");
    EXPECT_EQ(static_cast<Label*>(lines->getChildren()[1])->getFontSize(), 26);

    // The same two keys are used in both cases: without translation they appear as they are, with
    // it the catalogue's texts take their place.
    struct Case {
        bool translate;
        const char* title;
        const char* message;
    } cases[] = {{false, "a", "b"}, {true, "Alpha", "Beta"}};
    for (const Case& c : cases) {
        MessageDlg* prompt = MessageDlg::prompt("a", "b", c.translate);
        EXPECT_EQ(prompt->getTitle()->getString(), c.title);
        // the title filled in after creation sits inside the panel, as one given at creation does
        const Rect title = prompt->getTitle()->boundingBox();
        ASSERT_GT(title.size.height, 0);
        // If the title were placed while still empty, its y would not fit the height of the text
        // filled in later.
        EXPECT_EQ(prompt->getTitle()->getPosition(), Point(200, 300 - title.size.height));
        EXPECT_LE(title.getMaxY(), 300);
        auto* message = dynamic_cast<BorderLabel*>(prompt->getContent()->getChildren().at(0));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), c.message);
        EXPECT_EQ(prompt->getButtonRow()->getChildrenCount(), 1u);
        // The prompt's row stands 10 higher than the standard 54.
        EXPECT_EQ(prompt->getButtonRow()->getPosition(), Point(200, 64));
    }
}
