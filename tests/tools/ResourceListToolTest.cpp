/*
 * Runs the resource list tool on a copy of the sample server content and compares its files with
 * what the devserver and the updating client make of the same folder. The tool runs first and
 * writes its lists into the content folder; a devserver then starts on that folder, and its
 * answers are compared with the files on disk. One test goes on to a full client update, where the
 * listing must be ready before the download starts and the workers must be idle before the files
 * are read.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "devserver/DevServer.h"
#include "resources/ResourceUpdate.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample game's server content with a few more resource files, some of them names no list may
// carry, and the devserver on it.
class ResourceListToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tova-reslist-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // The tool writes into the folder it is given, so it gets a copy and the source tree stays
        // as it is.
        fs::copy(fs::path(TOVA_SOURCE_DIR) / "game/server", root / "content", fs::copy_options::recursive);
        // The first three names belong in the list, the non-ASCII one included; the hidden name
        // and the one with a line break do not.
        for (const char* name : {"added.txt", "b c.json", "\xe8\x8f\x9c.png", ".hidden", "line\nbreak"})
            write(root / "content/res6" / name, std::string("bytes of ") + name);
        fs::create_directories(root / "content/res6/sub");
        write(root / "content/res6/sub/inner.png", "inner");
    }
    void TearDown() override { fs::remove_all(root); }

    // Unlike a write that makes its own folders, this needs the parent folder to exist already.
    static void write(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The arguments reach the shell unquoted, so a space separates the folder from the channels,
    // and a path with a space in it would be split.
    int run(const std::string& args) const {
        const std::string command =
            std::string(TOVA_RESLIST_PATH) + " " + args + " >/dev/null 2>" + (root / "err").string();
        return WEXITSTATUS(std::system(command.c_str()));
    }

    fs::path root;
};

TEST_F(ResourceListToolTest, WritesTheListsTheDevserverServesForTheSameFolder) {
    const fs::path content = root / "content";
    ASSERT_EQ(run(content.string() + " Official_and Other_chan"), 0) << read(root / "err");
    // The tool reports the name with its line break spelled out as \x0a, which keeps the message
    // on one line.
    EXPECT_NE(read(root / "err").find("line\\x0abreak is left out"), std::string::npos);

    devserver::DevServerOptions options;
    options.port = 0;
    options.content = content;
    options.data = root / "data";
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    // Each channel given to the tool yields a list of its own, named res6.list.<channel>, beside
    // the plain one.
    for (const char* path : {"res6.list", "res6.list.Official_and", "res6.list.Other_chan", "res6/md5.xml"}) {
        SCOPED_TRACE(path);
        auto served = client.Get(std::string("/") + path);
        ASSERT_TRUE(served);
        EXPECT_EQ(read(content / path), served->body);
    }
    const std::string list = read(content / "res6.list");
    EXPECT_NE(list.find("added.txt,b c.json"), std::string::npos);
    EXPECT_NE(list.find("\xe8\x8f\x9c.png"), std::string::npos);
    // Searched as parts of names, so "break" also catches a name cut at its line break. The entry
    // "inner" shows that subfolders are not listed, and md5.xml must not list itself although it
    // lies in the folder.
    for (const char* absent : {"hidden", "break", "inner", "md5.xml"}) EXPECT_EQ(list.find(absent), std::string::npos);
}

// Names with characters an address treats apart ("#", "?", "%", a space) are listed, published and served, and the
// client's update fetches each under its own name.
TEST_F(ResourceListToolTest, NamesWithAddressCharactersArePublishedServedAndFetched) {
    const fs::path content = root / "content";
    // Unescaped, "a#1.png" would be asked for as "a" and "what?.txt" as "what" with a query.
    // "%41.png" catches one decoding too many, which would turn it into "A.png".
    const std::string odd[] = {"a#1.png", "what?.txt", "two words.png", "100%.png", "%41.png"};
    for (const std::string& name : odd) write(content / "res6" / name, "bytes of " + name);
    ASSERT_EQ(run(content.string()), 0) << read(root / "err");
    const std::string list = read(content / "res6.list");
    for (const std::string& name : odd) EXPECT_NE(list.find(name), std::string::npos) << name;

    devserver::DevServerOptions options;
    options.port = 0;
    options.content = content;
    options.data = root / "data";
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    EXPECT_EQ(httplib::Client("127.0.0.1", server.port()).Get("/res6.list")->body, list);

    const fs::path data = root / "client";
    fs::create_directories(data);
    auto update = ResourceUpdate::create("http://127.0.0.1:" + std::to_string(server.port()) + "/", "Official_and",
                                         data.string() + "/");
    update->startListing();
    // Up to 10000 waits of a millisecond, so a listing that hangs fails the next check after ten
    // seconds or a little more instead of blocking the run.
    for (int i = 0; i < 10000 && update->listing() == ResourceUpdate::Listing::Running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(update->listing(), ResourceUpdate::Listing::Ready);
    update->startDownload();
    for (int i = 0; i < 10000 && !update->downloadDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The download being done does not by itself mean the update is idle, so this waits for that
    // too before the files are read.
    for (int i = 0; i < 10000 && update->busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(update->failedFiles(), 0);
    for (const std::string& name : odd) EXPECT_EQ(read(data / name), "bytes of " + name) << name;
}

// A missing folder gives status 1 and a bad channel name 2. The missing res6.list shows that the
// channel is checked before anything is written, even though the folder itself is good.
TEST_F(ResourceListToolTest, RefusesAMissingFolderAndAChannelThatIsNotAPlainName) {
    EXPECT_EQ(run((root / "nowhere").string()), 1);
    EXPECT_EQ(run((root / "content").string() + " ../up"), 2);
    EXPECT_FALSE(fs::exists(root / "up"));
    EXPECT_FALSE(fs::exists(root / "content/res6.list"));
}

}  // namespace
