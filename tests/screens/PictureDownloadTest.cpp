/*
 * Checks a picture download against a local picture server under the null renderer. A small screen
 * registers addresses with showOrWait, starts the download and polls check() on a 0.1 s schedule,
 * and the tests end when that schedule is gone. Two clocks are at work: the worker and the server
 * run in real time, while the scheduled check sees the engine time that the test advances. Files
 * land in a data directory made anew by SetUp, under names derived from the address, so a test can
 * plant or look for a picture there. Teardown has to let the workers finish before that directory
 * and its environment variable go.
 */
#include <chrono>
#include "screens/PictureDownload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PictureServer.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/FileUtil.h"
#include "tests/render/NullRenderFixture.h"

namespace {

using namespace std::chrono_literals;

// What every screen does with its pictures: the check every 0.1 s from startLoadResource until it settles.
class PictureScreen : public engine::Layer {
public:
    // The new object's own reference is handed to the autorelease pool, so a screen survives the
    // next drain only if something else, here the parent node, holds it.
    static PictureScreen* create(const PictureLayout& layout) {
        auto* screen = new PictureScreen(layout);
        screen->init();
        screen->autorelease();
        return screen;
    }
    // A 100 x 100 node for a picture, a child of the screen.
    engine::Node* frame() {
        engine::Node* node = engine::Node::create();
        node->setContentSize(engine::Size(100, 100));
        addChild(node);
        return node;
    }
    // The schedule must exist before untilSettled is called, because that helper takes a missing
    // schedule as the end of the download and would return at once.
    void startLoadResource() {
        schedule(schedule_selector(PictureScreen::checkResourceProgress), 0.1f);
        pictures.start();
    }
    // Removing the schedule from inside the callback is the signal untilSettled waits for. A
    // check() that returns false leaves it in place for another tick.
    void checkResourceProgress(float) {
        ++checks;
        if (pictures.check()) unschedule(schedule_selector(PictureScreen::checkResourceProgress));
    }

    PictureDownload pictures;
    int checks = 0;

private:
    explicit PictureScreen(const PictureLayout& layout) : pictures(layout) {}
};

// The null renderer, a data directory behind the overlay (as the host has it) and a picture server.
class PictureDownloadTest : public NullRenderTest {
protected:
    PictureDownloadTest() : NullRenderTest("pictures") {}
    // The directory must exist before the overlay and the workers use it. Building the server's
    // picture also leaves scratch.png in the assets, a 40 x 20 file that a later test copies as an
    // already downloaded picture.
    void SetUp() override {
        NullRenderTest::SetUp();
        dataDir = (assets / "data").string() + "/";
        std::filesystem::create_directories(dataDir);
        ::setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
        writePng(assets / "anim_loading.png", 30, 30, {255, 255, 255, 255});
        OverlayFileUtils::shared().setPreloadResourceDirectory(dataDir);
        server = std::make_unique<PictureServer>(pngBytes(assets / "scratch.png", 40, 20));
    }
    // The order matters: a worker blocked in a held request can end only once the server lets go,
    // and a worker still running could write into the data directory, so both are settled before
    // the base class tears down.
    void TearDown() override {
        server.reset();  // releases held requests
        waitForWorkers();
        ::unsetenv("TOVA_DATA_DIR");
        NullRenderTest::TearDown();
    }
    // Polls for at least 20 s (2000 waits of 10 ms) before giving up. The count is asked of the
    // class and not of one object, so it also covers workers whose screen has already been
    // destroyed.
    static void waitForWorkers() {
        for (int i = 0; i < 2000 && PictureDownload::runningWorkers() > 0; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(PictureDownload::runningWorkers(), 0);
    }
    // Ticks the clock (0.1 s at a time) until the screen has unscheduled its check.
    static void untilSettled(PictureScreen* screen) {
        const auto check = schedule_selector(PictureScreen::checkResourceProgress);
        // real time for the worker and the server; a loaded machine may need seconds
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             screen->isScheduled(check) && std::chrono::steady_clock::now() < deadline;) {
            // Each round gives the worker 5 ms of real time but moves the engine by a whole check
            // interval, so the schedule comes due about once a round without the test lasting as
            // long as the engine time suggests.
            std::this_thread::sleep_for(5ms);
            director()->advance(0.1);
        }
        ASSERT_FALSE(screen->isScheduled(check));
    }
    PictureScreen* screenOnStage(const PictureLayout& layout) {
        PictureScreen* screen = PictureScreen::create(layout);
        scene->addChild(screen);
        return screen;
    }
    std::string fileOf(const std::string& url) const { return dataDir + PictureDownload::fileName(url); }
    // The sprites of node that are not the waiting indicator.
    static std::vector<engine::Sprite*> picturesIn(engine::Node* node) {
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : node->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child->getTag() != 100)
                found.push_back(sprite);
        return found;
    }

    std::string dataDir;
    std::unique_ptr<PictureServer> server;
};

// Runs the same download once for each layout and then looks at what the frames hold: no
// indicator, one picture.
TEST_F(PictureDownloadTest, DownloadedPicturesReplaceTheWaitingIndicatorsAtTheLayoutsHeightAndPlace) {
    struct Case {
        const char* name;
        PictureLayout layout;
    };
    for (const Case& c : {Case{"map", PictureLayout::kMap}, Case{"social", PictureLayout::kSocial}}) {
        SCOPED_TRACE(c.name);
        PictureScreen* screen = screenOnStage(c.layout);
        engine::Node* first = screen->frame();
        engine::Node* second = screen->frame();
        // The case name is part of the address because both layouts share one data directory. With
        // equal addresses the second round would find the files of the first, and showOrWait would
        // not have to wait.
        const std::string a = server->url(std::string("/ok/a-") + c.name),
                          b = server->url(std::string("/ok/b-") + c.name);
        EXPECT_FALSE(screen->pictures.showOrWait(first, a));
        EXPECT_FALSE(screen->pictures.showOrWait(second, b));
        ASSERT_NE(first->getChildByTag(100), nullptr);
        EXPECT_GT(first->getChildByTag(100)->numberOfRunningActions(), 0u);  // it turns while waiting

        screen->startLoadResource();
        untilSettled(screen);

        EXPECT_TRUE(screen->pictures.downloadEnded());
        EXPECT_FALSE(screen->pictures.downloadFailed());
        EXPECT_TRUE(screen->pictures.pending().empty());
        for (engine::Node* node : {first, second}) {
            EXPECT_EQ(node->getChildByTag(100), nullptr);
            const auto shown = picturesIn(node);
            ASSERT_EQ(shown.size(), 1u);
            // The served picture is 20 high, so matching the layout's height shows that it was
            // scaled. The frame is 100 x 100, so a layout position of 0.5 would mean 50 here.
            EXPECT_FLOAT_EQ(shown[0]->boundingBox().size.height, c.layout.height);
            EXPECT_FLOAT_EQ(shown[0]->getPosition().x, 100 * c.layout.position.x);
            EXPECT_FLOAT_EQ(shown[0]->getPosition().y, 100 * c.layout.position.y);
        }
        EXPECT_TRUE(std::filesystem::exists(fileOf(a)));
        EXPECT_TRUE(std::filesystem::exists(fileOf(b)));
        screen->removeFromParent();
    }
}

// One address that fails, first in the worker's order, costs only its own picture: the worker goes on with the
// others, which arrive and replace their indicators; the failed one only loses its indicator.
TEST_F(PictureDownloadTest, AFailedAddressCostsOnlyItsOwnPicture) {
    struct Case {
        const char* name;
        PictureLayout layout;
    };
    for (const Case& c : {Case{"map", PictureLayout::kMap}, Case{"social", PictureLayout::kSocial},
                          Case{"rank", PictureLayout::kRank}}) {
        SCOPED_TRACE(c.name);
        PictureScreen* screen = screenOnStage(c.layout);
        const std::string tag = c.name;
        // The digits fix the order of the addresses, which puts the failing one first. The tag
        // keeps the three layouts from sharing files.
        const std::vector<std::string> paths = {"/ok/1-missing-" + tag, "/ok/2-" + tag, "/ok/3-" + tag};
        std::vector<engine::Node*> frames;
        for (const std::string& path : paths) {
            frames.push_back(screen->frame());
            screen->pictures.showOrWait(frames.back(), server->url(path));
        }
        // The server's list grows over all the cases, so only the part after this mark belongs to
        // the current one.
        const size_t before = server->askedFor().size();
        screen->startLoadResource();
        untilSettled(screen);

        EXPECT_TRUE(screen->pictures.downloadEnded());
        EXPECT_TRUE(screen->pictures.downloadFailed());
        const std::vector<std::string> asked = server->askedFor();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + before, asked.end()), paths);  // ascending by address
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i]->getChildByTag(100), nullptr) << i;
            EXPECT_EQ(picturesIn(frames[i]).size(), i == 0 ? 0u : 1u) << i;
        }
        EXPECT_FALSE(std::filesystem::exists(fileOf(server->url(paths[0]))));
        screen->removeFromParent();
    }
}

// The three frames cover what showOrWait can find on disk: a readable picture, a file that is no
// picture, and no file.
TEST_F(PictureDownloadTest, AnExistingPictureShowsAtOnceAndAnUnreadableOneIsRemovedAndWaitedFor) {
    PictureScreen* screen = screenOnStage(PictureLayout::kRank);
    const std::string good = server->url("/ok/good"), broken = server->url("/ok/broken"),
                      missing = server->url("/ok/absent");
    std::filesystem::copy_file(assets / "scratch.png", fileOf(good));
    std::ofstream(fileOf(broken)) << "not a picture";
    engine::Node* goodFrame = screen->frame();
    engine::Node* brokenFrame = screen->frame();
    engine::Node* missingFrame = screen->frame();
    // Fractions of the frame's size, one place for each reason to wait. In a 100 x 100 frame,
    // (0.41, 0.645) becomes (41, 64.5) and (0.5, 0.5) becomes (50, 50), which tells the two cases
    // apart below.
    const engine::Point unreadableAt(0.41f, 0.645f), missingAt(0.5f, 0.5f);

    EXPECT_TRUE(screen->pictures.showOrWait(goodFrame, good, unreadableAt, missingAt));
    EXPECT_FALSE(screen->pictures.showOrWait(brokenFrame, broken, unreadableAt, missingAt));
    EXPECT_FALSE(screen->pictures.showOrWait(missingFrame, missing, unreadableAt, missingAt));

    EXPECT_EQ(picturesIn(goodFrame).size(), 1u);
    EXPECT_EQ(goodFrame->getChildByTag(100), nullptr);
    EXPECT_FALSE(std::filesystem::exists(fileOf(broken)));
    EXPECT_EQ(brokenFrame->getChildByTag(100)->getPosition(), engine::Point(41, 64.5f));
    EXPECT_EQ(missingFrame->getChildByTag(100)->getPosition(), engine::Point(50, 50));
    EXPECT_EQ(screen->pictures.pending().size(), 2u);

    screen->startLoadResource();
    untilSettled(screen);
    // The requests follow the order of the addresses and not of registration: broken was
    // registered first, yet absent is asked for first. The good picture causes no request.
    EXPECT_EQ(server->askedFor(), (std::vector<std::string>{"/ok/absent", "/ok/broken"}));
    EXPECT_EQ(picturesIn(brokenFrame).size(), 1u);
    EXPECT_EQ(picturesIn(missingFrame).size(), 1u);
}

// An empty address gets no indicator, causes no request and does not count as a failure, whichever
// layout is used.
TEST_F(PictureDownloadTest, AnEmptyAddressIsSkippedAndNeverStopsTheOthers) {
    int n = 0;
    for (const PictureLayout& layout : {PictureLayout::kMap, PictureLayout::kSocial, PictureLayout::kRank}) {
        PictureScreen* screen = screenOnStage(layout);
        engine::Node* empty = screen->frame();
        engine::Node* real = screen->frame();
        // The running number gives each layout an address of its own, so no round finds the file
        // of the one before.
        const std::string address = server->url("/ok/beside-empty-" + std::to_string(++n));
        screen->pictures.showOrWait(empty, "");
        screen->pictures.showOrWait(real, address);
        EXPECT_EQ(empty->getChildByTag(100), nullptr);
        screen->startLoadResource();
        untilSettled(screen);
        EXPECT_FALSE(screen->pictures.downloadFailed());
        EXPECT_EQ(picturesIn(real).size(), 1u);
        EXPECT_TRUE(picturesIn(empty).empty());
        screen->removeFromParent();
    }
    // Every request must begin with the real addresses' prefix. A request made for the empty
    // address would show up here as a path without it.
    for (const std::string& asked : server->askedFor()) EXPECT_EQ(asked.find("/ok/beside-empty-"), 0u) << asked;
}

TEST_F(PictureDownloadTest, AScreenRemovedWhileItsWorkerDownloadsIsNotWrittenTo) {
    PictureScreen* screen = screenOnStage(PictureLayout::kSocial);
    const std::string held = server->url("/held/1");
    screen->pictures.showOrWait(screen->frame(), held);
    screen->startLoadResource();
    // Makes sure the worker is inside the held request before the screen goes. Without this wait
    // the removal could come before the download had begun, and the test would not reach the case
    // it is about.
    server->waitUntilAsked(1);
    ASSERT_EQ(PictureDownload::runningWorkers(), 1);

    screen->removeFromParent();
    frames(2);  // the pool drains: the screen and its download object are gone
    server->release();
    waitForWorkers();
    EXPECT_TRUE(std::filesystem::exists(fileOf(held)));  // the worker finished into its own state
}

}  // namespace
