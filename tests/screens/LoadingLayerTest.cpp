#include <algorithm>

#include "engine/scene/Sprite.h"
#include "store/StoreTrouble.h"
#include "tests/screens/LoadingFixture.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/RefusingPort.h"

using engine::Point;

namespace {

const std::string kAccepted = R"({"success":true,"role":{"id":7,"nickname":"Ana","life":9,"coin":-3,"targetTime":555},)"
                              R"("levels":[{"lid":1,"fullScore":900}],)"
                              R"("friendsList":[{"uid":21,"figureUrl":"null","level":4,"nickname":"Bo"}]})";

// The opening: after half a second the five pictures fly in from their offsets, bk_home_10 first, and land on their
// spots; then the work starts.
TEST_F(LoadingTest, OpeningAnimationLandsTheFivePicturesThenStartsTheWork) {
    serveLogin(R"({"success":false})");
    LoadingLayer* layer = open();
    std::vector<engine::Sprite*> flying;
    for (engine::Node* child : layer->getTitlePicture()->getChildren()) {
        for (engine::Node* picture : child->getChildren()) {
            if (!picture->isVisible()) flying.push_back(static_cast<engine::Sprite*>(picture));
        }
    }
    ASSERT_EQ(flying.size(), 5u);
    std::vector<Point> starts;
    for (engine::Sprite* picture : flying) starts.push_back(picture->getPosition());
    director()->advance(0.45);
    EXPECT_TRUE(std::none_of(flying.begin(), flying.end(), [](engine::Node* n) { return n->isVisible(); }));
    EXPECT_EQ(layer->getResourceUpdate(), nullptr);
    director()->advance(1.0);
    for (size_t i = 0; i < flying.size(); ++i) {
        EXPECT_TRUE(flying[i]->isVisible()) << i;
        const Point moved = flying[i]->getPosition() - starts[i];
        EXPECT_NEAR(std::abs(moved.x), 200, 0.01) << i;
        EXPECT_NEAR(moved.y, 200, 0.01) << i;
    }
    EXPECT_NE(started(layer), nullptr);
    EXPECT_TRUE(layer->getLoadingIndicator()->isVisible());
    EXPECT_FALSE(layer->getStartMenu()->isVisible());
}

TEST_F(LoadingTest, FirstStartWithTheServerUnreachable) {
    RefusingPort refusing;
    useServer("http://127.0.0.1:" + std::to_string(refusing.port) + "/");
    LoadingLayer* layer = open();
    started(layer);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty() && layer->isLoginFinished(); }));
    EXPECT_TRUE(layer->isFirstRun());
    EXPECT_EQ(layer->getResourceUpdate()->listingLimit(), 0);
    ASSERT_NE(DatabaseDao::getAudioInfo(), nullptr);
    EXPECT_TRUE(DatabaseDao::soundIsPlaying());
    EXPECT_TRUE(DatabaseDao::musicIsPlaying());
    EXPECT_EQ(DatabaseDao::getUserInfos()->count(), 0u);
    EXPECT_EQ(DatabaseDao::getLevelInfos()->count(), 0u);
    EXPECT_EQ(DatabaseDao::getFriendList()->count(), 0u);
    EXPECT_EQ(contentText(dialogs().front()), "No network|No list|");

    // the first run waits for the dialog: the list failure keeps the resources busy
    director()->advance(3);
    EXPECT_FALSE(done(layer));
    EXPECT_EQ(dialogs().size(), 1u);
    tap(centreOf(button(dialogs().front(), 0)));
    ASSERT_TRUE(runUntil([&] { return dialogs().empty(); }));
    EXPECT_TRUE(done(layer));
    EXPECT_FALSE(layer->getLoadingIndicator()->isVisible());
}

TEST_F(LoadingTest, ReturningPlayerWithTheServerUnreachableStartsWithinASecondOfTheLogin) {
    UserInfo stored;
    stored.setId(7);
    stored.setLife(3);
    DatabaseDao::setUserInfo(stored);
    RefusingPort refusing;
    useServer("http://127.0.0.1:" + std::to_string(refusing.port) + "/");
    LoadingLayer* layer = open();
    std::shared_ptr<ResourceUpdate> update = started(layer);
    ASSERT_TRUE(runUntil([&] { return layer->isLoginFinished() && !layer->isResourcesBusy(); }));
    EXPECT_FALSE(layer->isFirstRun());
    EXPECT_EQ(DatabaseDao::getUserId(), 7);
    int checks = 0;
    ASSERT_TRUE(runUntil([&] { return ++checks, done(layer); }));
    EXPECT_LE(checks - 2, 61);  // frames until the start menu: the next done check at the latest
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(update->listing(), ResourceUpdate::Listing::NoList);
    EXPECT_EQ(DatabaseDao::getUserInfo(7)->getLife(), 3);
    // a silent resource server holds a returning player 15 s at most; a first start keeps the fetches' own limits
    EXPECT_EQ(update->listingLimit(), 15);
}

// Three files held at the server one by one: the bar follows the finished files, holds below 100 while the login
// is out, and the start menu comes with 100.
TEST_F(LoadingTest, DownloadProgressReachesOneHundredOnlyWithTheLogin) {
    serveFiles({{"a.png", "A"}, {"b.png", "B"}, {"c.png", "C"}});
    serveLogin(kAccepted);
    for (const char* path : {"/res6/a.png", "/res6/b.png", "/res6/c.png", "/tova/login.action"}) server.hold(path);
    LoadingLayer* layer = open();
    std::shared_ptr<ResourceUpdate> update = started(layer);
    ASSERT_TRUE(runUntil([&] { return server.hitCount("/res6/a.png") == 1; }));
    ProgressSprite* bar = layer->getProgressBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(layer->getLoadingIndicator()->isVisible());
    EXPECT_EQ(layer->getStatusLabel()->getString(), "Updating");

    struct Step {
        const char* release;
        const char* next;
        int value;
    } steps[] = {{"/res6/a.png", "/res6/b.png", 33}, {"/res6/b.png", "/res6/c.png", 66}, {"/res6/c.png", nullptr, 95}};
    for (const Step& step : steps) {
        server.release(step.release);
        if (step.next) {
            ASSERT_TRUE(runUntil([&] { return server.hitCount(step.next) == 1; })) << step.next;
        }
        ASSERT_TRUE(runUntil([&] { return bar->getValue() == step.value && !bar->isAnimating(); })) << step.release;
    }
    ASSERT_TRUE(runUntil([&] { return update->downloadDone(); }));
    director()->advance(2);
    EXPECT_EQ(bar->getValue(), 95);
    EXPECT_FALSE(done(layer));
    EXPECT_EQ(read(dataDir + "c.png"), "C");

    server.release("/tova/login.action");
    ASSERT_TRUE(runUntil([&] { return done(layer); }));
    EXPECT_EQ(bar->getValue(), 100);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(dialogs().empty());
}

// A file that fails is not installed; the files after it still come, and one dialog says what went wrong.
TEST_F(LoadingTest, FailedFilesLeaveTheOthersAndShowOneDialogThatSaysWhatFailed) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* text;
    } cases[] = {
        {"not found", 404, "gone", "No network|Update failed|"},
        {"content that does not match", 200, "tampered", "Mismatch|Update failed|"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dataDir + "a.png");
        std::filesystem::remove(dataDir + "c.png");
        serveFiles({{"a.png", "A"}, {"b.png", "B"}, {"c.png", "C"}});
        server.set("/res6/b.png", c.body, c.status);
        serveLogin(R"({"success":false})");
        LoadingLayer* layer = open();
        std::shared_ptr<ResourceUpdate> update = started(layer);
        ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); })) << c.name;
        EXPECT_TRUE(update->downloadFailed()) << c.name;
        EXPECT_EQ(read(dataDir + "a.png"), "A") << c.name;
        EXPECT_FALSE(FileUtil::exist(dataDir + "b.png")) << c.name;
        EXPECT_EQ(read(dataDir + "c.png"), "C") << c.name;
        EXPECT_EQ(contentText(dialogs().front()), c.text) << c.name;
        director()->advance(3);  // the check has stopped: no second dialog
        EXPECT_EQ(dialogs().size(), 1u) << c.name;
        EXPECT_FALSE(done(layer)) << c.name;
        tap(centreOf(button(dialogs().front(), 0)));
        ASSERT_TRUE(runUntil([&] { return done(layer); })) << c.name;
        layer->removeFromParent();
    }
}

// A full disk on a first start: the screen builds, stores what it can, tells the player once and still ends with
// its start buttons.
TEST_F(LoadingTest, AFullDiskStillEndsWithTheStartButtons) {
    FullDiskVfs disk;
    StoreTrouble::reset();
    int notices = 0;
    StoreTrouble::setNotice([&] { ++notices; });
    disk.setFull(true);
    DatabaseDao::initdb();
    serveFiles({});
    serveLogin(kAccepted);
    LoadingLayer* layer = nullptr;
    ASSERT_NO_THROW(layer = open());
    started(layer);
    ASSERT_TRUE(runUntil([&] { return done(layer); }));
    EXPECT_EQ(notices, 1);
    disk.setFull(false);
    StoreTrouble::setNotice(nullptr);
    StoreTrouble::reset();
    DatabaseDao::initdb();
}

TEST_F(LoadingTest, LoginAnswerIsStoredWithItsLimitsAndTheTimeRowOnlyOnTheFirstRun) {
    serveFiles({});
    serveLogin(kAccepted);
    LoadingLayer* first = open();
    started(first);
    ASSERT_TRUE(runUntil([&] { return done(first); }));
    EXPECT_FALSE(director()->isEnded());
    UserInfo* stored = DatabaseDao::getUserInfo(7);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getLife(), 5);
    EXPECT_EQ(stored->getCoin(), 0);
    EXPECT_EQ(DatabaseDao::getUserId(), 7);
    EXPECT_EQ(DatabaseDao::getTimeInfo(7)->getUpdateTime(), 555);
    EXPECT_EQ(DatabaseDao::getFriend(21)->getFigureUrl(), "");
    EXPECT_EQ(DatabaseDao::getLevelInfo(1)->getFullScore(), 900);
    first->removeFromParentAndCleanup(true);

    // the next start: a refused login still refreshes the catalogues and leaves the player alone
    serveLogin(R"({"success":false,"role":{"id":7,"life":1,"targetTime":999},"levels":[{"lid":1,"fullScore":800}]})");
    LoadingLayer* second = open();
    started(second);
    ASSERT_TRUE(runUntil([&] { return done(second); }));
    EXPECT_FALSE(second->isFirstRun());
    EXPECT_EQ(DatabaseDao::getLevelInfo(1)->getFullScore(), 800);
    EXPECT_EQ(DatabaseDao::getUserInfo(7)->getLife(), 5);
    EXPECT_EQ(DatabaseDao::getTimeInfo(7)->getUpdateTime(), 555);
}

TEST_F(LoadingTest, AnOutdatedClientGetsTheVersionDialogAndNeverTheStartButtons) {
    serveFiles({});
    serveLogin(R"({"success":true,"code":102,"downloadUrl":"","role":{"id":7,"life":2}})");
    LoadingLayer* layer = open();
    started(layer);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    MessageDlg* dialog = dialogs().front();
    EXPECT_EQ(contentText(dialog), "Too old|");
    ASSERT_EQ(dialog->getButtonRow()->getChildrenCount(), 2u);
    EXPECT_EQ(DatabaseDao::getUserInfos()->count(), 0u);  // nothing of the answer is stored
    director()->advance(3);
    EXPECT_FALSE(layer->isLoginFinished());
    EXPECT_FALSE(done(layer));

    tap(centreOf(button(dialog, 1)));  // confirm: an empty address opens nothing
    ASSERT_TRUE(runUntil([&] { return dialogs().empty(); }));
    director()->advance(2);
    EXPECT_FALSE(done(layer));
    EXPECT_EQ(layer->getParent(), scene);
}

// A first start whose list fails while the login says the version is too old: the two dialogs come one after the
// other, whichever is asked for first, and closing both (the version dialog with its confirm button) leaves no
// start button; nor does closing the error dialog while the login is still out.
TEST_F(LoadingTest, TheVersionAnswerHoldsAgainstTheNetworkErrorDialog) {
    for (const bool errorFirst : {true, false}) {
        SCOPED_TRACE(errorFirst ? "error first" : "version first");
        serveLogin(R"({"success":true,"code":102,"downloadUrl":""})");
        server.set(kListPath, "gone", 404);
        server.hold(errorFirst ? "/tova/login.action" : kListPath);
        const int listed = server.hitCount(kListPath);
        LoadingLayer* layer = open(41, 42);
        started(layer);
        bool overlapped = false;
        const auto oneDialog = [&] {
            overlapped = overlapped || dialogs().size() > 1;
            return dialogs().size() == 1;
        };
        ASSERT_TRUE(runUntil(oneDialog));
        if (errorFirst) {
            EXPECT_EQ(contentText(dialogs().front()), "No network|No list|");
            tap(centreOf(button(dialogs().front(), 0)));
            ASSERT_TRUE(runUntil([&] { return dialogs().empty(); }));
            director()->advance(2);
            EXPECT_FALSE(done(layer)) << "the start buttons wait for the login's answer";
            server.release("/tova/login.action");
        } else {
            ASSERT_TRUE(runUntil([&] { return server.hitCount(kListPath) > listed; }));
            EXPECT_EQ(contentText(dialogs().front()), "Too old|");
            server.release(kListPath);
            ASSERT_TRUE(runUntil([&] { return layer->getResourceUpdate()->listing() != ResourceUpdate::Listing::Running; }));
            director()->advance(1);
            EXPECT_EQ(dialogs().size(), 1u);  // the error waits for the version dialog
            tap(centreOf(button(dialogs().front(), 1)));
            ASSERT_TRUE(runUntil([&] { return dialogs().size() == 1 && contentText(dialogs().front()) != "Too old|"; }));
            EXPECT_EQ(contentText(dialogs().front()), "No network|No list|");
            tap(centreOf(button(dialogs().front(), 0)));
        }
        if (errorFirst) {
            ASSERT_TRUE(runUntil([&] { return layer->isOutdated() && oneDialog(); }));
            EXPECT_FALSE(done(layer));
            EXPECT_EQ(contentText(dialogs().front()), "Too old|");
            tap(centreOf(button(dialogs().front(), 1)));
        }
        ASSERT_TRUE(runUntil([&] { return dialogs().empty(); }));
        director()->advance(3);
        EXPECT_FALSE(overlapped);
        EXPECT_FALSE(done(layer));
        layer->dismiss();  // not by any path
        EXPECT_FALSE(done(layer));
        EXPECT_TRUE(script.menuEvents.empty());
        layer->removeFromParentAndCleanup(true);
        server.releaseAll();
    }
}

// Closing the error dialog while the login is out: the start buttons come with the login's answer.
TEST_F(LoadingTest, ClosingTheErrorDialogStartsOnceTheLoginHasAnswered) {
    serveLogin(R"({"success":false})");
    server.set(kListPath, "gone", 404);
    server.hold("/tova/login.action");
    LoadingLayer* layer = open();
    started(layer);
    ASSERT_TRUE(runUntil([&] { return dialogs().size() == 1; }));
    tap(centreOf(button(dialogs().front(), 0)));
    ASSERT_TRUE(runUntil([&] { return dialogs().empty(); }));
    director()->advance(2);
    EXPECT_FALSE(done(layer));
    server.release("/tova/login.action");
    ASSERT_TRUE(runUntil([&] { return layer->isLoginFinished(); }));
    int checks = 0;
    ASSERT_TRUE(runUntil([&] { return ++checks, done(layer); }));
    EXPECT_LE(checks - 2, 61);  // the next done check at the latest
}

// The version text is longer than its picture is wide: it wraps inside the picture.
TEST_F(LoadingTest, TheVersionTextWrapsInsideItsPicture) {
    std::ofstream(assets / "prompt_zhs.xml", std::ios::binary)
        << R"(<resources><string name="lbl_low_version">This version is too old to play, please download the )"
           R"(newest one and go on</string></resources>)";
    ResourceMgr::init();
    serveFiles({});
    serveLogin(R"({"code":102,"downloadUrl":""})");
    LoadingLayer* layer = open();
    started(layer);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    engine::Label* text = nullptr;
    std::function<void(engine::Node*)> find = [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) text = label;
        for (engine::Node* child : node->getChildren()) find(child);
    };
    find(dialogs().front()->getContent());
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->getLineCount(), 1u);
    const engine::Rect box = text->boundingBox();  // in the picture's space
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), text->getParent()->getContentSize().width);
}

TEST_F(LoadingTest, TheVersionDialogsCancelEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    serveFiles({});
    serveLogin(R"({"code":102,"downloadUrl":"http://127.0.0.1:1/new.apk"})");
    LoadingLayer* layer = open();
    started(layer);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty(); }));
    EXPECT_EQ(layer->getDownloadAddress(), "http://127.0.0.1:1/new.apk");
    MessageDlg* dialog = dialogs().front();
    EXPECT_EXIT(tap(centreOf(button(dialog, 0))), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoadingTest, StartButtonsCallTheirHandlersAndAZeroHandlerNothing) {
    serveFiles({});
    serveLogin(R"({"success":false})");
    LoadingLayer* layer = open(41, 0);
    started(layer);
    ASSERT_TRUE(runUntil([&] { return done(layer); }));
    layer->dismiss();  // again: the same state
    EXPECT_TRUE(done(layer));
    EXPECT_FALSE(layer->getLoadingIndicator()->isVisible());
    ASSERT_EQ(layer->getStartMenu()->getChildrenCount(), 2u);
    for (engine::Node* item : layer->getStartMenu()->getChildren()) tap(centreOf(item));
    ASSERT_EQ(script.menuEvents.size(), 1u);
    EXPECT_EQ(script.menuEvents[0].handler, 41);
    EXPECT_EQ(script.menuEvents[0].item, layer->getStartMenu()->getChildren()[0]);
}

// The screen goes while its worker waits for a file: the worker stops before the next one, reporting into the
// update it shares, and nothing touches the freed screen (AddressSanitizer watches).
TEST_F(LoadingTest, AScreenRemovedMidDownloadLeavesItsWorkerSafe) {
    serveFiles({{"a.png", "A"}, {"b.png", "B"}});
    server.hold("/res6/a.png");
    server.set("/tova/login.action", "", 404);
    LoadingLayer* layer = open();
    std::shared_ptr<ResourceUpdate> update = started(layer);
    ASSERT_TRUE(runUntil([&] { return server.hitCount("/res6/a.png") == 1 && layer->isLoginFinished(); }));
    layer->removeFromParentAndCleanup(true);
    frames(2);  // the autorelease pool lets go of the screen
    server.release("/res6/a.png");
    waitFor([&] { return !update->busy(); });
    EXPECT_FALSE(update->busy());
    EXPECT_EQ(server.hitCount("/res6/b.png"), 0);
    EXPECT_FALSE(update->downloadDone());
}

}  // namespace

namespace {

// The scripts take the screen and its parent off the stage while the login is out; the answer asks for a new
// version, and the screen, kept alive by its request, shows nothing into the parent that is gone.
TEST_F(LoadingTest, AnAnswerAfterTheScreenHasGoneShowsNoDialog) {
    serveFiles({});
    serveLogin(R"({"code":102,"downloadUrl":""})");
    server.hold("/tova/login.action");
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    LoadingLayer* layer = LoadingLayer::create(parent, 0, 0);
    parent->addChild(layer);
    started(layer);
    ASSERT_TRUE(runUntil([&] { return server.hitCount("/tova/login.action") == 1; }));
    parent->removeFromParentAndCleanup(true);
    frames(2);  // the parent is freed
    server.release("/tova/login.action");
    director()->advance(1);
    ASSERT_TRUE(runUntil([] { return engine::HttpService::shared().pendingCount() == 0; }));
    frames(2);
    EXPECT_TRUE(dialogs().empty());
}

// A script makes the screen with a parent it lets go of and puts the screen on the stage elsewhere: the network
// error dialog goes over the running scene and never into the freed parent.
TEST_F(LoadingTest, AParentThatIsNotAnAncestorIsNeverUsedForTheDialogs) {
    RefusingPort refusing;
    useServer("http://127.0.0.1:" + std::to_string(refusing.port) + "/");
    LoadingLayer* layer = LoadingLayer::create(engine::Node::create(), 0, 0);
    scene->addChild(layer);
    frames(2);  // the parent is freed
    started(layer);
    ASSERT_TRUE(runUntil([&] { return !dialogs().empty() && layer->isLoginFinished(); }));
    EXPECT_EQ(contentText(dialogs().front()), "No network|No list|");
}

}  // namespace
