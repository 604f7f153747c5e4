#include "screens/StorageNotice.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "screens/MessageDlg.h"
#include "store/StoreTrouble.h"

namespace {

// Waits for a frame with a running scene, shows the dialog there, and goes.
class PendingNotice : public engine::Object {
public:
    void show(float) {
        engine::Director* director = engine::Director::shared();
        if (!director->getRunningScene()) return;  // the next frame, then
        director->getScheduler()->unscheduleSelector(schedule_selector(PendingNotice::show), this);
        MessageDlg::prompt("", StorageNotice::kTextKey, true);
        autorelease();  // its own hold, let go at the end of the frame (the scheduler holds none)
    }
};

}  // namespace

void StorageNotice::install() {
    StoreTrouble::setNotice([] {
        auto* pending = new PendingNotice();  // held until it has shown the dialog
        engine::Director::shared()->getScheduler()->scheduleSelector(schedule_selector(PendingNotice::show), pending, 0,
                                                                     false);
    });
}
