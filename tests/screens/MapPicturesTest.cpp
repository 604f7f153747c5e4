/*
 * Runs the map against a local picture server to check how friends' figures get their pictures
 * when a download succeeds, fails or outlives the map. Each test stores friends with addresses on
 * that server, puts the map on the stage and then waits for the worker threads. Addresses under
 * /held/ get no answer until release() is called, which lets a test look at the map while a
 * download is still open. Files in the data directory link one map to the next, so some tests
 * plant a bad file there first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MapFixture.h"
#include "PictureServer.h"
#include "engine/core/Scheduler.h"

namespace {

using namespace std::chrono_literals;

// The map with a picture server for its friends' figures.
class MapPicturesTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        server = std::make_unique<PictureServer>(pngBytes(assets / "scratch.png", 50, 40));
        levels(10);
    }
    void TearDown() override {
        // The server goes first, then up to 2000 sleeps of 10 ms, about 20 s, give the workers
        // time to end. The count belongs to no single map, so a worker left running would also
        // show up in the next test.
        server.reset();
        for (int i = 0; i < 2000 && PictureDownload::runningWorkers() > 0; ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(PictureDownload::runningWorkers(), 0);
        MapTest::TearDown();
    }
    // Settled means that the map no longer has its progress check scheduled. Each round sleeps for
    // the threads and then runs frames for the scheduler, since neither alone moves both on. The
    // ASSERT leaves only this helper: after a timeout the calling test still goes on.
    static void untilSettled(MapLayer* map) {
        const auto check = schedule_selector(MapLayer::checkResourceProgress);
        // real time for the worker and the server; a loaded machine may need seconds
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             map->isScheduled(check) && std::chrono::steady_clock::now() < deadline;) {
            std::this_thread::sleep_for(5ms);
            frames(6);
        }
        ASSERT_FALSE(map->isScheduled(check));
    }
    std::string fileOf(const std::string& url) const { return dataDir + PictureDownload::fileName(url); }
    // The figure's pictures besides its own (a downloaded one, or the waiting indicator).
    static std::vector<engine::Node*> picturesOf(engine::MenuItemImage* figure) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : figure->getChildren())
            if (child != figure->getNormalImage() && child != figure->getSelectedImage()) found.push_back(child);
        return found;
    }

    std::unique_ptr<PictureServer> server;
};

TEST_F(MapPicturesTest, AFailedDownloadCostsOnlyItsOwnFiguresPicture) {
    // The broken picture's answer is held: its worker would otherwise fetch it again before the check below.
    const std::string missing = server->url("/ok/missing"), broken = server->url("/held/b");
    // Planted under the name the download would use, so the map finds a file for this address that
    // is no picture.
    std::ofstream(fileOf(broken)) << "not a picture";
    addFriend(1, 2, missing);
    addFriend(2, 3, broken);
    addFriend(3, 4, "");
    MapLayer* map = mapOnStage();
    for (int64_t uid : {1, 2}) {
        ASSERT_NE(map->getFigure(uid)->getChildByTag(100), nullptr) << uid;
        EXPECT_EQ(map->getFigure(uid)->getChildByTag(100)->getPosition(), engine::Point(60 * 0.41f, 60 * 0.645f));
    }
    EXPECT_FALSE(std::filesystem::exists(fileOf(broken)));  // removed at once, fetched again
    // Must come before the wait, or the held answer would keep the map unsettled until the
    // deadline.
    server->release();
    untilSettled(map);

    // One entry for each address: the failed one is not asked for twice, and the empty one asks
    // for nothing.
    EXPECT_EQ(server->askedFor(), (std::vector<std::string>{"/held/b", "/ok/missing"}));
    EXPECT_TRUE(map->getPictures().downloadFailed());
    for (int64_t uid : {1, 3}) EXPECT_TRUE(picturesOf(map->getFigure(uid)).empty()) << uid;
    const auto shown = picturesOf(map->getFigure(2));  // fetched again, it arrived
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0]->boundingBox().size.height, 80);
}

TEST_F(MapPicturesTest, DownloadedFiguresReplaceTheirWaitingIndicators) {
    const std::string a = server->url("/ok/a"), b = server->url("/ok/b");
    std::ofstream(fileOf(b)) << "not a picture";
    addFriend(1, 2, a);
    addFriend(2, 3, b);
    addFriend(3, 4, "");
    MapLayer* map = mapOnStage();
    untilSettled(map);

    EXPECT_EQ(server->askedFor(), (std::vector<std::string>{"/ok/a", "/ok/b"}));
    // A bad stored file that is fetched again successfully does not count as a failed download.
    EXPECT_FALSE(map->getPictures().downloadFailed());
    for (int64_t uid : {1, 2}) {
        SCOPED_TRACE(uid);
        const auto shown = picturesOf(map->getFigure(uid));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FLOAT_EQ(shown[0]->boundingBox().size.height, 80);
        EXPECT_EQ(shown[0]->getPosition(), engine::Point(60 * 0.41f, 60 * 0.645f));
    }
    EXPECT_TRUE(picturesOf(map->getFigure(3)).empty());

    // the next map finds them in the data directory and waits for nothing
    map->removeFromParent();
    MapLayer* again = mapOnStage();
    EXPECT_TRUE(again->getPictures().pending().empty());
    EXPECT_EQ(picturesOf(again->getFigure(1)).size(), 1u);
}

TEST_F(MapPicturesTest, AMapRemovedWhileItsPicturesDownloadIsNotWrittenTo) {
    addFriend(1, 2, server->url("/held/a"));
    MapLayer* map = mapOnStage();
    // Makes sure that the request is already open when the map goes; otherwise the removal could
    // come before the download.
    server->waitUntilAsked(1);
    map->removeFromParent();
    frames(2);
    server->release();
    // The worker outlives the map and still stores its file, so the check for that file has to
    // wait until the count is zero.
    for (int i = 0; i < 2000 && PictureDownload::runningWorkers() > 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(PictureDownload::runningWorkers(), 0);
    EXPECT_TRUE(std::filesystem::exists(fileOf(server->url("/held/a"))));
}

}  // namespace
