#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "devserver/DevServer.h"
#include "tests/support/JsonReading.h"
#include "tests/support/ListeningServer.h"
#include "tests/support/PlayerRun.h"

namespace fs = std::filesystem;

namespace {

// Whether the dump holds a visible node of the class under visible parents.
bool showsVisible(const Json::Value& node, const std::string& className) {
    if (!node["visible"].asBool()) return false;
    if (node["class"].asString() == className) return true;
    for (const Json::Value& child : node["children"])
        if (showsVisible(child, className)) return true;
    return false;
}

// A game and resource server that does everything wrong at once: a login answer that never ends, md5.xml and a
// file that point elsewhere, a list that names the store's kept copy and a version file being written.
class HostileServer {
public:
    HostileServer() {
        server.Post("/tova/login.action", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                static const std::string piece(64 * 1024, '[');
                return sink.write(piece.data(), piece.size());
            });
        });
        server.Get("/res6.list.Official_and", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("news.txt,tovaMbz.db.unreadable-1,db_version.config.tmp,home_bg.png", "text/plain");
        });
        for (const char* path : {"/res6/md5.xml", "/res6/news.txt", "/res6/home_bg.png"}) {
            server.Get(path, [](const httplib::Request&, httplib::Response& res) {
                res.status = 302;
                res.set_header("Location", "/elsewhere");
            });
        }
        server.Get("/res6/tovaMbz.db.unreadable-1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not the player's store", "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = startListening(server);
    }
    ~HostileServer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Runs the player on the sample game against url for seconds, dumping the scene at dumpAt; its exit status.
int runPlayer(const fs::path& dir, const std::string& name, const std::string& url, double seconds, double dumpAt) {
    std::ofstream(dir / (name + ".txt")) << "at " << dumpAt << " dump " << (dir / (name + ".json")).string() << "\n";
    const std::string command = "SDL_AUDIODRIVER=dummy '" + std::string(TOVA_PLAYER_PATH) + "' --assets '" +
                                TOVA_GAME_DIR + "' --data-dir '" + (dir / "data").string() + "' --server '" + url +
                                "tova/' --resources '" + url + "' --headless --paced --seconds " +
                                std::to_string(seconds) + " --input '" + (dir / (name + ".txt")).string() + "' >'" +
                                (dir / (name + ".log")).string() + "' 2>&1";
    return std::system(command.c_str());
}

// A returning player's data directory damaged the way a crash and a hostile server leave it (a truncated version
// file, links planted at the update's part files), then a start against the hostile server, then one against a
// good one: both end by themselves, nothing outside the data directory is written, the store is kept, and the
// second start reaches its start buttons.
TEST(PlayerHostileServer, AHostileServerAndADamagedDataDirectoryNeverEndTheGameAndLoseNothing) {
    const fs::path dir = fs::current_path() / "player-hostile-server";
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    devserver::DevServerOptions options;
    options.port = 0;
    options.content = fs::path(TOVA_GAME_DIR) / "server";
    options.data = dir / "server";
    devserver::DevServer good(options);
    std::string error;
    ASSERT_TRUE(good.start(&error)) << error;
    const std::string goodUrl = "http://127.0.0.1:" + std::to_string(good.port()) + "/";
    ASSERT_EQ(runPlayer(dir, "first", goodUrl, 5, 4.5), 0) << readFile(dir / "first.log");
    const std::string store = readFile(dir / "data/tovaMbz.db");
    ASSERT_FALSE(store.empty());

    std::ofstream(dir / "data/db_version.config", std::ios::trunc) << "{\"vers";
    std::ofstream(dir / "victim") << "outside";
    for (const char* part : {".news.txt.new.part", ".md5.xml.new.part", "md5.xml.part"})
        fs::create_symlink(dir / "victim", dir / "data" / part);
    {
        HostileServer hostile;
        const int status = runPlayer(dir, "hostile", hostile.url(), 6, 5.5);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / "hostile.log");
    }
    EXPECT_EQ(readFile(dir / "victim"), "outside");
    EXPECT_EQ(readFile(dir / "data/tovaMbz.db.unreadable-1"), store);  // kept aside, as it was
    EXPECT_FALSE(fs::exists(dir / "data/db_version.config.tmp"));

    ASSERT_EQ(runPlayer(dir, "again", goodUrl, 6, 5.5), 0) << readFile(dir / "again.log");
    EXPECT_TRUE(showsVisible(readJson(dir / "again.json")["scene"], "Menu")) << readFile(dir / "again.log");
    EXPECT_EQ(readFile(dir / "data/tovaMbz.db.unreadable-1"), store);
    EXPECT_EQ(readFile(dir / "victim"), "outside");
    for (const char* part : {".news.txt.new.part", ".md5.xml.new.part", "md5.xml.part"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "data" / part))) << part;
    const std::string log = readFile(dir / "again.log");
    EXPECT_EQ(log.find("LUA ERROR"), std::string::npos) << log;
}

}  // namespace
