/*
 * Sends keys through the director's keypad dispatcher and checks which dialogs appear, how they
 * are laid out and what their buttons do. The fixture installs the key delegate once the dialog
 * fixture is up and uninstalls it before that fixture goes down. Buttons are tapped by screen
 * position, so the cases cover touch order between overlapping dialogs as well as the callbacks.
 */
#include "engine/core/KeypadDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "host/KeyPadDelegate.h"
#include "tests/screens/DialogFixture.h"
#include "toolkit/SoundMenu.h"

using namespace engine;

namespace {
class BackKey : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        keyPad = KeyPadDelegate::install();
    }
    void TearDown() override {
        keyPad->uninstall();
        keyPad.reset();
        DialogTest::TearDown();
    }
    static void press(KeypadEvent key) {
        director()->getKeypadDispatcher()->dispatchKeypadEvent(key);
        director()->advance(0.5);  // past the opening animation
    }
    // The cast is unchecked: the index must name a MenuItem in the button row. In the exit dialog
    // 0 cancels and 1 confirms.
    static MenuItem* button(MessageDlg* dialog, unsigned index) {
        return static_cast<MenuItem*>(dialog->getButtonRow()->getChildren().at(index));
    }
    Ref<KeyPadDelegate> keyPad;
};
}  // namespace

TEST_F(BackKey, EveryBackPressAsksAgainAndTheNewestDialogAnswersFirst) {
    press(KeypadEvent::Back);
    press(KeypadEvent::Back);
    std::vector<MessageDlg*> shown = dialogs();
    ASSERT_EQ(shown.size(), 2u);
    for (MessageDlg* dialog : shown) {
        EXPECT_EQ(dialog->getTouchPriority(), -129);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->getButtonRow()->getChildrenCount(), 2u);
        // The row's y is 54 - 65 = -11, just below its parent's origin.
        EXPECT_EQ(dialog->getButtonRow()->getPosition(), Point(200, 54 - 65));
        Node* frame = dialog->getContent()->getChildren().at(0);
        auto* question = static_cast<Label*>(frame->getChildren().at(0));
        EXPECT_EQ(question->getString(), "Leave?");
        EXPECT_EQ(question->getColor(), Color3B(146, 113, 74));
        EXPECT_EQ(question->getPosition(), Point(150, 50));
    }
    // Both dialogs lie on top of each other: the cancel tap closes the newer one only.
    tap(centreOf(button(shown[1], 0)));
    frames(1);
    // The second key press left the first dialog open, so the cancels take the count from 2 to 1
    // and then to 0.
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs().front(), shown[0]);
    tap(centreOf(button(shown[0], 0)));
    frames(1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(BackKey, ExitDialogGoesOverAModalDialogAndConfirmEndsTheGame) {
    MessageDlg* modal = MessageDlg::create("", "", true, false);
    int modalTaps = 0;
    modal->addButton("btn_setting.png", "btn_setting.png", true, 0);
    // The lambda holds modalTaps by reference, so the button must not be tapped once this case has
    // returned.
    static_cast<MenuItem*>(modal->getButtonRow()->getChildren().at(0))->setCallback([&](MenuItem*) { ++modalTaps; });
    press(KeypadEvent::Back);
    ASSERT_EQ(dialogs().size(), 2u);
    MessageDlg* exit = dialogs().back();
    ASSERT_NE(exit, modal);

    tap(centreOf(modal->getButtonRow()->getChildren().at(0)));  // under the exit dialog: not reached
    EXPECT_EQ(modalTaps, 0);
    EXPECT_EQ(dialogs().size(), 2u);

    tap(centreOf(button(exit, 1)));
    frames(1);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(BackKey, MenuKeyShowsNothing) {
    press(KeypadEvent::Menu);
    EXPECT_TRUE(dialogs().empty());
    // The delegate is still registered, so the menu key was ignored rather than lost.
    EXPECT_EQ(director()->getKeypadDispatcher()->delegateCount(), 1u);
}
