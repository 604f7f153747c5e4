#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/NotificationCenter.h"

using namespace engine;

namespace {

// Records the hooks and the engine's background notification in the order they happen. Object comes first: a
// selector is called through Object's member pointer, which UndefinedBehaviorSanitizer checks against the object
// at the address of its Object part.
struct RecordingApp : Object, Application {
    std::vector<std::string> calls;
    RecordingApp() {
        NotificationCenter::shared()->addObserver(this, notification_selector(RecordingApp::onBackground),
                                                  "event_come_to_background");
    }
    ~RecordingApp() override { NotificationCenter::shared()->removeAllObservers(this); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void onBackground(Object*) { calls.push_back("notification"); }
};

TEST(ApplicationTest, PauseAndResumeRunTheHooksOncePerPause) {
    RecordingApp app;
    app.enterBackground();  // not launched yet: nothing
    app.enterForeground();
    EXPECT_TRUE(app.calls.empty());

    app.run();
    app.enterForeground();  // not paused: nothing
    app.enterBackground();
    app.enterBackground();
    EXPECT_TRUE(app.isInBackground());
    app.enterForeground();
    app.enterForeground();
    EXPECT_FALSE(app.isInBackground());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "notification", "foreground"}));
}

}  // namespace
