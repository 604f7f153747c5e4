/*
 * Drives a resource update from its first request to the files it leaves in the data directory. An
 * update first fetches a list of names and md5.xml, which gives the expected digest per name; from
 * these it works out the pending files, and then it downloads them. ScriptedServer supplies the
 * answers and counts the requests, so a test can check both what was installed and what was not
 * even asked for. The update works in the background, so the tests poll its state with waitFor()
 * and look at the files once busy() turns false.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataFolder.h"
#include "resources/FileUtil.h"
#include "resources/ResourceUpdate.h"
#include "resources/UrlTransfer.h"
#include "tests/protocol/LogCapture.h"
#include "tests/support/ListeningServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SilentPort.h"

namespace {

using namespace std::chrono_literals;

// Ends the address of the channel's own list, /res6.list.Official_and; the general list is
// /res6.list without a suffix.
const std::string kChannel = "Official_and";

std::string md5Xml(const std::map<std::string, std::string>& files) {
    std::string xml = "<resources>";
    for (const auto& [name, body] : files) {
        xml += "<string name=\"" + name + "\">" + FileUtil::digestString(body) + "</string>";
    }
    return xml + "</resources>";
}

// Gives each test a scripted server and an empty setup on which run() performs one whole update,
// as one start of the program would. Calling run() twice in a test therefore plays two starts over
// the same data directory.
class ResourceUpdateTest : public DataFolder {
protected:
    // Runs the update's listing and, when it finds work, its download, to their ends.
    std::shared_ptr<ResourceUpdate> run(bool download = true, const std::string& root = "") {
        // An empty root stands for the scripted server; a test passes another address to point the
        // update elsewhere.
        auto update = ResourceUpdate::create(root.empty() ? server.url() : root, kChannel, dataDir);
        update->setPackagedFolders({assetsDir});
        update->setListingLimit(listingLimit);
        update->startListing();
        waitFor([&] { return update->listing() != ResourceUpdate::Listing::Running; });
        if (download && update->listing() == ResourceUpdate::Listing::Ready && !update->pendingFiles().empty()) {
            update->startDownload();
            waitFor([&] { return update->downloadDone(); });
        }
        // The outcome can be known before the background work has ended, so this last wait keeps a
        // test from reading the folder while it still changes.
        waitFor([&] { return !update->busy(); });
        return update;
    }
    // Polls each millisecond for up to 10 s, then checks the condition once more. The fatal
    // assertion leaves just this function: after a timeout the test is marked as failed, but its
    // caller carries on with the next statement.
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
        // A directory iterator gives its entries in no fixed order, so they are sorted before
        // tests compare them with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScriptedServer server;
    // Handed to the update by run(), so a test has to set it before that call.
    long listingLimit = 0;
};

// A list is judged by its content as well as its status: an HTML page or plain white space sent
// with status 200 counts as no list, and the general list is tried. When that is unusable too, the
// result is an empty string.
TEST_F(ResourceUpdateTest, TheChannelListIsUsedUnlessItIsUnusable) {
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
    // The first entry is an address and becomes the file base, the marker "nothing" right after it
    // is dropped, and spaces and line ends around the names are trimmed. That leaves a.png and
    // b.txt.
    ResourceUpdate::ResourceList list =
        ResourceUpdate::parseList(" http://cdn.example/v2/ ,nothing\r\n, a.png , b.txt\n", "http://root/res6/");
    EXPECT_EQ(list.fileBase, "http://cdn.example/v2/");
    EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "b.txt"}));
    // without them the default base holds, "nothing" further on is a name, and a name listed twice comes once
    list = ResourceUpdate::parseList("a.png,nothing.png,a.png", "http://root/res6/");
    EXPECT_EQ(list.fileBase, "http://root/res6/");
    EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "nothing.png"}));
    // a secure base counts as one; a base without its "/" gets one
    EXPECT_EQ(ResourceUpdate::parseList("https://cdn.example/v3,a.png", "").fileBase, "https://cdn.example/v3/");
    EXPECT_EQ(ResourceUpdate::parseList("http://cdn.example/v3,a.png", "").fileBase, "http://cdn.example/v3/");

    const char* unsafe[] = {"", "../tovaMbz.db", "sub/a.png", "..\\a.png", ".", "..", ".hidden", "a\tb.png",
                            "a\x01.png",
                            // the data directory's own files
                            "tovaMbz.db", "tovaMbz.db-wal", "tovaMbz.db-journal", "db_version.config", "md5.xml",
                            // and anything named after them: the kept damaged store, a version file being written
                            "tovaMbz.db.unreadable-1", "tovaMbz.db-shm.unreadable-2", "db_version.config.tmp",
                            // scripts: code never comes with an update
                            "Home.lua", "Board.LUA"};
    // Every refused name sits between two good ones, which shows that one bad entry does not end
    // the parsing. A new LogCapture per round lets the test demand exactly one log line, also for
    // the empty name in "a.png,,b.png".
    for (const char* name : unsafe) {
        LogCapture log;
        list = ResourceUpdate::parseList(std::string("a.png,") + name + ",b.png", "http://root/res6/");
        EXPECT_EQ(list.names, (std::vector<std::string>{"a.png", "b.png"})) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find("skipped"), std::string::npos) << log.lines[0];
    }
}

// Covers the three states a listed file can be in: fresh.png matches its digest, stale.png is on
// disk with other bytes, and unlisted.txt has no digest. The last two are pending, in the order of
// the list.
TEST_F(ResourceUpdateTest, OnlyFilesThatAreNotUpToDateAreFetchedFromTheListsBase) {
    const std::map<std::string, std::string> files = {{"fresh.png", "fresh bytes"}, {"stale.png", "new bytes"}};
    // The list names /cdn/ as its base while md5.xml stays under /res6/, so a download that
    // ignored the base would find no file there.
    server.set("/res6.list." + kChannel,
               "http://127.0.0.1:" + std::to_string(server.port()) + "/cdn/,nothing,fresh.png,stale.png,unlisted.txt");
    server.set("/res6/md5.xml", md5Xml(files));
    server.set("/cdn/stale.png", "new bytes");
    server.set("/cdn/unlisted.txt", "any bytes");
    put("fresh.png", "fresh bytes");
    put("stale.png", "old bytes");

    std::shared_ptr<ResourceUpdate> update = run();
    EXPECT_EQ(update->pendingFiles(), (std::vector<std::string>{"stale.png", "unlisted.txt"}));
    EXPECT_TRUE(update->downloadDone());
    EXPECT_FALSE(update->downloadFailed());
    EXPECT_EQ(update->progressNumerator(), 1);  // index of the last file
    EXPECT_EQ(update->progressDenominator(), 2);
    EXPECT_EQ(server.hitCount("/cdn/fresh.png"), 0);
    EXPECT_EQ(read(path("stale.png")), "new bytes");
    EXPECT_EQ(read(path("unlisted.txt")), "any bytes");
    EXPECT_EQ(read(path("md5.xml")), md5Xml(files));
    // Comparing the whole folder also shows that no staged or part file is left behind.
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"fresh.png", "md5.xml", "stale.png", "unlisted.txt"}));

    // the next start: a file md5.xml does not mention is never up to date
    EXPECT_EQ(run(false)->pendingFiles(), (std::vector<std::string>{"unlisted.txt"}));
}

// One bad file is not installed and the others still come; only the failed ones are pending at the next start.
TEST_F(ResourceUpdateTest, BadFilesAreCountedAndTheRestStillCome) {
    server.set("/res6.list." + kChannel, "bad.png,missing.png,later.png");
    // bad.png is vouched for as "expected bytes" but served as "tampered bytes", so it arrives and
    // fails its digest. missing.png has a digest but is answered with 404.
    std::string xml = md5Xml({{"bad.png", "expected bytes"}, {"missing.png", "M"}, {"later.png", "later"}});
    const std::string later = FileUtil::digestString("later");
    std::string upper = later;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    xml.replace(xml.find(later), later.size(), upper);  // digests compare in any case
    server.set("/res6/md5.xml", xml);
    server.set("/res6/bad.png", "tampered bytes");
    server.set("/res6/missing.png", "gone", 404);
    server.set("/res6/later.png", "later");
    put("bad.png", "previous bytes");

    std::shared_ptr<ResourceUpdate> update = run();
    EXPECT_TRUE(update->downloadDone());
    EXPECT_TRUE(update->downloadFailed());
    // Both bad.png and missing.png count as failed, but just bad.png as mismatched, because
    // nothing arrived for missing.png that could be compared.
    EXPECT_EQ(update->failedFiles(), 2);
    EXPECT_EQ(update->mismatchedFiles(), 1);
    // Progress measures how far the work has come and not how well it went, so it reaches 100 with
    // two failures.
    EXPECT_EQ(update->progressPercent(), 100);
    EXPECT_EQ(read(path("bad.png")), "previous bytes");
    EXPECT_EQ(read(path("later.png")), "later");
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"bad.png", "later.png", "md5.xml"}));
    EXPECT_EQ(run(false)->pendingFiles(), (std::vector<std::string>{"bad.png", "missing.png"}));
}

// A listed name is one path segment of its address whatever it holds; it is saved under its own name.
TEST_F(ResourceUpdateTest, NamesArePercentEncodedInTheirAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b.png", "a%20b.png"},   {"c#1.png", "c%231.png"}, {"what?.txt", "what%3F.txt"},
        {"100%.png", "100%25.png"}, {"x-y_z.~a", "x-y_z.~a"}, {"图片.png", "图片.png"},
    };
    // A space, #, ? and % are escaped, since they would otherwise change the meaning of the
    // address. The signs - _ . ~ and bytes beyond ASCII are expected unchanged.
    for (const auto& [name, encoded] : cases)
        EXPECT_EQ(ResourceUpdate::addressOf("http://h/res6/", name), std::string("http://h/res6/") + encoded) << name;

    std::map<std::string, std::string> files;
    std::string list;
    for (const auto& [name, encoded] : cases) {
        files[name] = std::string("bytes of ") + name;
        server.set(std::string("/res6/") + name, files[name]);  // the server sees the decoded path
        // The comma separates entries in the list, so a name used here must not contain one.
        list += (list.empty() ? "" : ",") + std::string(name);
    }
    server.set("/res6.list." + kChannel, list);
    server.set("/res6/md5.xml", md5Xml(files));
    std::shared_ptr<ResourceUpdate> update = run();
    EXPECT_FALSE(update->downloadFailed());
    for (const auto& [name, body] : files) EXPECT_EQ(read(path(name)), body) << name;
}

// md5.xml that cannot vouch for anything never replaces the one at hand, and this start installs nothing.
TEST_F(ResourceUpdateTest, AnUnusableDigestListKeepsThePreviousOne) {
    const std::string previous = md5Xml({{"a.png", "A"}});
    // In turn: an empty body, well-formed XML without entries, XML cut off in the middle, and a
    // redirect in place of a file.
    const std::pair<const char*, int> answers[] = {
        {"", 200},
        {"<resources></resources>", 200},
        {"<resources><string name=", 200},
        {"", 302},
    };
    server.set("/res6.list." + kChannel, "a.png");
    server.set("/res6/a.png", "tampered");
    for (const auto& [body, status] : answers) {
        // Written again in each round, so that a round that damaged the file could not spoil the
        // next one.
        put("md5.xml", previous);
        server.set("/res6/md5.xml", body, status);
        EXPECT_EQ(run()->listing(), ResourceUpdate::Listing::NoDigests) << body << status;
        EXPECT_EQ(read(path("md5.xml")), previous) << body << status;
        EXPECT_EQ(dataFiles(), std::vector<std::string>{"md5.xml"}) << body << status;
    }
    // Checked after all four rounds: without usable digests the listed file is not even requested.
    EXPECT_EQ(server.hitCount("/res6/a.png"), 0);
}

// A file md5.xml does not mention is fetched only when nothing is packaged under its name.
TEST_F(ResourceUpdateTest, AFileWithoutADigestNeverReplacesAPackagedOne) {
    // run() passes assetsDir as a packaged folder, so home_bg.png counts as packaged. extra.txt
    // has no digest either but no packaged twin, so it is fetched; a.png has a digest.
    write(assetsDir + "home_bg.png", "packaged");
    server.set("/res6.list." + kChannel, "home_bg.png,extra.txt,a.png");
    server.set("/res6/md5.xml", md5Xml({{"a.png", "A"}}));
    server.set("/res6/home_bg.png", "unvouched");
    server.set("/res6/extra.txt", "extra");
    server.set("/res6/a.png", "A");
    std::shared_ptr<ResourceUpdate> update = run();
    EXPECT_EQ(update->pendingFiles(), (std::vector<std::string>{"extra.txt", "a.png"}));
    EXPECT_EQ(server.hitCount("/res6/home_bg.png"), 0);
    EXPECT_FALSE(FileUtil::exist(path("home_bg.png")));
}

// A killed update's staged and part files go at the next update's start; a picture's part file, and one a
// download still writes, stay.
TEST_F(ResourceUpdateTest, LeftoversOfAKilledUpdateAreRemovedAtTheStart) {
    for (const char* name : {".a.png.new", ".a.png.new.part", ".a.png.new.Ab12Cd.part", "md5.xml.part",
                             ".md5.xml.new.part", "0123abcd.part", ".b.png.new.part"})
        put(name, "left");
    // The lock belongs to this open descriptor and marks the part file as still being written. It
    // has to stay open until run() is over, because closing it gives up the lock.
    const int held = ::open(path(".b.png.new.part").c_str(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_TRUE(OSLib::UrlTransfer::isPartInUse(path(".b.png.new.part")));
    run();  // no server list: the start's clean-up runs all the same
    ::close(held);
    // .b.png.new.part survives through its lock and 0123abcd.part through its name, which is not
    // that of a staged file. The other five are gone.
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{".b.png.new.part", "0123abcd.part"}));
}

// One large file moves the progress as its bytes come, not only when it is over.
TEST_F(ResourceUpdateTest, ProgressFollowsTheBytesOfTheFileInFlight) {
    const std::string body(256 * 1024, 'p');
    std::mutex mutex;
    std::condition_variable changed;
    bool seen = false;
    // Declared after the body, the mutex and the flag, which its handler uses by reference, so the
    // server is destroyed before them.
    httplib::Server files;
    files.Get("/big.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again for the rest of the body. The
                                     // first call sends 131072 of 262144 bytes; the second, at
                                     // offset 131072, waits until the test has seen 50 percent, or
                                     // 10 s at most.
                                     if (offset > 0) {
                                         std::unique_lock lock(mutex);
                                         changed.wait_for(lock, 10s, [&] { return seen; });
                                     }
                                     return sink.write(body.data() + offset, body.size() / 2);
                                 });
    });
    const int port = files.bind_to_any_port("127.0.0.1");
    std::thread serving = startListening(files);
    server.set("/res6.list." + kChannel, "http://127.0.0.1:" + std::to_string(port) + "/,big.bin");
    server.set("/res6/md5.xml", md5Xml({{"big.bin", body}}));

    // run() would wait for the end of the download, so the steps are made by hand here to look at
    // the progress in between.
    auto update = ResourceUpdate::create(server.url(), kChannel, dataDir);
    update->startListing();
    waitFor([&] { return update->listing() == ResourceUpdate::Listing::Ready; });
    update->startDownload();
    waitFor([&] { return update->progressPercent() > 0; });
    EXPECT_EQ(update->progressPercent(), 50);
    {
        // The flag is set under the mutex, so the waiting handler cannot check it and then miss
        // the notification.
        std::lock_guard lock(mutex);
        seen = true;
    }
    changed.notify_all();
    waitFor([&] { return update->downloadDone(); });
    EXPECT_EQ(update->progressPercent(), 100);
    waitFor([&] { return !update->busy(); });
    files.stop();
    serving.join();
}

// A returning player's listing gives up on a server that never answers, within its limit.
TEST_F(ResourceUpdateTest, AListingLimitEndsTheWaitOnASilentServer) {
    SilentPort silent;
    // run() hands this limit to the update. The bound of 6 s below leaves room for a slow machine
    // and is still shorter than the 10 s after which waitFor() gives up.
    listingLimit = 2;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(true, "http://127.0.0.1:" + std::to_string(silent.port) + "/")->listing(),
              ResourceUpdate::Listing::NoList);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
}

// The first run finds neither list. For the second the general list exists but md5.xml does not,
// so the update gets one step further and stops there, without leaving an md5.xml behind.
TEST_F(ResourceUpdateTest, ListingEndsWithoutAListOrWithoutDigests) {
    EXPECT_EQ(run()->listing(), ResourceUpdate::Listing::NoList);
    server.set("/res6.list", "a.png");
    EXPECT_EQ(run()->listing(), ResourceUpdate::Listing::NoDigests);
    EXPECT_FALSE(FileUtil::exist(path("md5.xml")));
}

TEST_F(ResourceUpdateTest, AnAbandonedUpdateStopsBeforeItsNextFile) {
    server.set("/res6.list." + kChannel, "one.png,two.png");
    server.set("/res6/md5.xml", md5Xml({{"one.png", "1"}, {"two.png", "2"}}));
    server.set("/res6/one.png", "1");
    server.set("/res6/two.png", "2");
    // Holding the first answer keeps the download inside one.png, so abandon() is sure to come
    // before two.png is due.
    server.hold("/res6/one.png");
    auto update = ResourceUpdate::create(server.url(), kChannel, dataDir);
    update->startListing();
    waitFor([&] { return update->listing() == ResourceUpdate::Listing::Ready; });
    update->startDownload();
    ASSERT_TRUE(server.waitForHits("/res6/one.png", 1));
    update->abandon();
    server.release("/res6/one.png");
    // The count of requests means something only once the worker has ended; checked earlier, a
    // zero could just mean that two.png had not been reached yet.
    waitFor([&] { return !update->busy(); });
    EXPECT_EQ(server.hitCount("/res6/two.png"), 0);
    EXPECT_FALSE(update->downloadDone());
}

}  // namespace
