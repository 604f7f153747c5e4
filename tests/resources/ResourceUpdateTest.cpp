/*
 * Runs a resource update against a scripted local server, from fetching the file list to
 * installing the files in a data directory. An update first lists, which fetches the names and
 * md5.xml and works out the pending files, and then downloads those one by one. Both steps run in
 * the background, so the tests poll the update's state with a time limit before they look at the
 * results. What counts in the end is what the folder holds and which addresses the server was
 * asked for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DataFolder.h"
#include "resources/FileUtil.h"
#include "resources/ResourceUpdate.h"
#include "tests/protocol/LogCapture.h"
#include "tests/support/ScriptedServer.h"

namespace {

using namespace std::chrono_literals;

const std::string kChannel = "Official_and";

// The digests are computed from the bodies passed in here, not from what the server sends, so a
// test can announce one content and serve another. Names go in unescaped and must not contain XML
// special characters.
std::string md5Xml(const std::map<std::string, std::string>& files) {
    std::string xml = "<resources>";
    for (const auto& [name, body] : files) {
        xml += "<string name=\"" + name + "\">" + FileUtil::digestString(body) + "</string>";
    }
    return xml + "</resources>";
}

class ResourceUpdateTest : public DataFolder {
protected:
    // Runs the update's listing and, when it finds work, its download, to their ends.
    std::shared_ptr<ResourceUpdate> run(bool download = true) {
        // Every call makes a new update over the same data directory, so a second run behaves like
        // the next start of the program.
        auto update = ResourceUpdate::create(server.url(), kChannel, dataDir);
        update->startListing();
        waitFor([&] { return update->listing() != ResourceUpdate::Listing::Running; });
        // Without a list, without digests or with nothing pending there is no download to wait
        // for, so the step is left out.
        if (download && update->listing() == ResourceUpdate::Listing::Ready && !update->pendingFiles().empty()) {
            update->startDownload();
            waitFor([&] { return update->downloadDone(); });
        }
        // Waiting for busy() to clear as well means no background work is still touching the
        // folder when the caller inspects it.
        waitFor([&] { return !update->busy(); });
        return update;
    }
    // Polls every millisecond for up to ten seconds. A failed ASSERT leaves only this helper: the
    // test is marked as failed, but the caller carries on with its next line.
    static void waitFor(const std::function<bool()>& done) {
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             !done() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(done());
    }
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            names.push_back(entry.path().filename().string());
        // A directory iterator has no defined order, so the names are sorted to make them
        // comparable with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScriptedServer server;
};

TEST_F(ResourceUpdateTest, TheChannelListIsUsedUnlessItIsUnusable) {
    // A channel list is passed over when it is blank, looks like an HTML page even after leading
    // spaces, or comes with an error status; the 404 row has a usable body that must not be taken.
    // If the general list fails in the same way, the result is empty.
    struct Case {
        const char* name;
        int channelStatus;
        const char* channelBody;
        const char* generalBody;
        const char* expected;
    } cases[] = {
        {"channel list", 200, "a.png", "b.png", "a.png"},
        {"error page", 200, "  <html><body>busy</body></html>", "b.png", "b.png"},
        {"empty", 200, " \r\n", "b.png", "b.png"},
        {"missing", 404, "a.png", "b.png", "b.png"},
        {"both unusable", 200, "", "<html>", ""},
    };
    for (const Case& c : cases) {
        server.set("/res6.list." + kChannel, c.channelBody, c.channelStatus);
        server.set("/res6.list", c.generalBody);
        EXPECT_EQ(ResourceUpdate::fetchList(server.url(), kChannel), c.expected) << c.name;
    }
}

TEST_F(ResourceUpdateTest, ListTakesAFileBaseAndAMarkerAndSkipsUnsafeNames) {
    // Trimming comes before the entries are judged: the address becomes the file base despite the
    // spaces around it, "nothing" is dropped despite its line break, and two clean names remain.
    ResourceUpdate::ResourceList list =
        ResourceUpdate::parseList(" http://cdn.example/v2/ ,nothing\r\n, a.png , b.txt\n", "http://root/res6/");
    EXPECT_EQ(list.fileBase, "http://cdn.example/v2/");
    EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "b.txt"}));
    // without them the default base holds and "nothing" further on is a name
    list = ResourceUpdate::parseList("a.png,nothing.png", "http://root/res6/");
    EXPECT_EQ(list.fileBase, "http://root/res6/");
    EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "nothing.png"}));

    const char* unsafe[] = {"", "../tovaMbz.db", "sub/a.png", "..\\a.png", ".", "..", ".hidden", "a\tb.png",
                            "a\x01.png",
                            // the data directory's own files
                            "tovaMbz.db", "tovaMbz.db-wal", "tovaMbz.db-journal", "db_version.config", "md5.xml",
                            // scripts: code never comes with an update
                            "Home.lua", "Board.LUA"};
    // Each name is placed between two good ones, so the test also shows that one bad entry does
    // not cost its neighbours. Board.LUA covers an extension in capitals.
    for (const char* name : unsafe) {
        // A new capture for every name keeps the count of log lines to that one name.
        LogCapture log;
        list = ResourceUpdate::parseList(std::string("a.png,") + name + ",b.png", "http://root/res6/");
        EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "b.png"})) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find("skipped"), std::string::npos) << log.lines[0];
    }
}

TEST_F(ResourceUpdateTest, OnlyFilesThatAreNotUpToDateAreFetchedFromTheListsBase) {
    const std::map<std::string, std::string> files = {{"fresh.png", "fresh bytes"}, {"stale.png", "new bytes"}};
    // The list names /cdn/ as its base, and only the files move there; md5.xml is still served
    // from /res6/.
    server.set("/res6.list." + kChannel,
               "http://127.0.0.1:" + std::to_string(server.port()) + "/cdn/,nothing,fresh.png,stale.png,unlisted.txt");
    server.set("/res6/md5.xml", md5Xml(files));
    server.set("/cdn/stale.png", "new bytes");
    server.set("/cdn/unlisted.txt", "any bytes");
    put("fresh.png", "fresh bytes");
    put("stale.png", "old bytes");

    std::shared_ptr<ResourceUpdate> update = run();
    // fresh.png matches its digest and is left out. stale.png does not match, and unlisted.txt has
    // no digest to compare with, so both are pending in list order.
    EXPECT_EQ(update->pendingFiles(), (std::vector<std::string>{"stale.png", "unlisted.txt"}));
    EXPECT_TRUE(update->downloadDone());
    EXPECT_FALSE(update->downloadFailed());
    EXPECT_EQ(update->progressNumerator(), 1);  // index of the last file
    EXPECT_EQ(update->progressDenominator(), 2);
    EXPECT_EQ(server.hitCount("/cdn/fresh.png"), 0);
    EXPECT_EQ(read(path("stale.png")), "new bytes");
    EXPECT_EQ(read(path("unlisted.txt")), "any bytes");
    EXPECT_EQ(read(path("md5.xml")), md5Xml(files));
    // The exact listing also shows that the downloads leave no temporary files behind.
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"fresh.png", "md5.xml", "stale.png", "unlisted.txt"}));

    // the next start: a file md5.xml does not mention is never up to date
    EXPECT_EQ(run(false)->pendingFiles(), (std::vector<std::string>{"unlisted.txt"}));
}

TEST_F(ResourceUpdateTest, AFileWithTheWrongDigestIsNotInstalledAndStopsTheDownload) {
    server.set("/res6.list." + kChannel, "bad.png,later.png");
    // The digest belongs to "expected bytes" while the server sends "tampered bytes", so the
    // transfer itself succeeds and only the comparison fails.
    server.set("/res6/md5.xml", md5Xml({{"bad.png", "expected bytes"}, {"later.png", "later"}}));
    server.set("/res6/bad.png", "tampered bytes");
    server.set("/res6/later.png", "later");
    put("bad.png", "previous bytes");

    LogCapture log;
    std::shared_ptr<ResourceUpdate> update = run();
    EXPECT_TRUE(update->downloadFailed());
    // Done means that the download has ended, not that it worked, so downloadFailed() has to be
    // asked too.
    EXPECT_TRUE(update->downloadDone());
    EXPECT_EQ(read(path("bad.png")), "previous bytes");
    EXPECT_EQ(server.hitCount("/res6/later.png"), 0);  // files after a failure are not tried
    // md5.xml comes from the listing step and stays in place although the download failed.
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"bad.png", "md5.xml"}));
}

TEST_F(ResourceUpdateTest, ListingEndsWithoutAListOrWithoutDigests) {
    // Nothing has been set on the server yet, so neither list can be fetched. After the next line
    // there is a general list but still no md5.xml.
    EXPECT_EQ(run()->listing(), ResourceUpdate::Listing::NoList);
    server.set("/res6.list", "a.png");
    EXPECT_EQ(run()->listing(), ResourceUpdate::Listing::NoDigests);
    EXPECT_FALSE(FileUtil::exist(path("md5.xml")));
}

TEST_F(ResourceUpdateTest, AnAbandonedUpdateStopsBeforeItsNextFile) {
    server.set("/res6.list." + kChannel, "one.png,two.png");
    // A digest list without entries is still a valid one: the listing becomes Ready, and both
    // files are pending because neither is mentioned.
    server.set("/res6/md5.xml", md5Xml({}));
    server.set("/res6/one.png", "1");
    server.set("/res6/two.png", "2");
    // Holding the response keeps the update inside its first file, so the abandon() below is
    // certain to come before the second.
    server.hold("/res6/one.png");
    auto update = ResourceUpdate::create(server.url(), kChannel, dataDir);
    update->startListing();
    waitFor([&] { return update->listing() == ResourceUpdate::Listing::Ready; });
    update->startDownload();
    // The request has to have arrived first, or abandon() might act before the first file was
    // begun.
    ASSERT_TRUE(server.waitForHits("/res6/one.png", 1));
    update->abandon();
    server.release("/res6/one.png");
    // An abandoned update never reports downloadDone(), so waiting for that would run into the
    // time limit; busy() is what clears.
    waitFor([&] { return !update->busy(); });
    EXPECT_EQ(server.hitCount("/res6/two.png"), 0);
    EXPECT_FALSE(update->downloadDone());
}

}  // namespace
