/*
 * Runs the tova-pack program as a separate process on a small game folder built for each test,
 * then checks its exit status, its error text and the files it wrote. The fixture lays out
 * scripts, data, art, a hidden folder and server resources under a temporary root; a test adds a
 * manifest, packs, and reads the result back, decrypting where the file should be encrypted. Error
 * text goes to a file that the next run overwrites, so it must be read before packing again.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/platform/CryptUtil.h"

namespace fs = std::filesystem;

namespace {

// tova-pack on small game folders of its own: what goes where, and what it refuses.
class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("tova-pack-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        write("game/Home.lua", "require('ui.Button')\n");
        write("game/ui/Button.lua", "return {}\n");
        write("game/ball.png", "png");
        write("game/levels/lvl1", "{\"seed\": 1}");
        write("game/art/ball.psd", "layers");
        write("game/.git/config", "hidden");
        write("game/server/res6/news.txt", "news");
        write("game/server/res6/Patch.lua", "return 1");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so comparing with a non-empty text also proves that
    // the file exists.
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int pack(const std::string& game = "game", const std::string& out = "out") const {
        const std::string command = std::string(TOVA_PACK_PATH) + " '" + (root / game).string() + "' '" +
                                    (root / out).string() + "' >/dev/null 2>'" + (root / "err").string() + "'";
        const int status = std::system(command.c_str());
        // A tool ended by a signal has no exit status; -1 keeps that apart from the statuses the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string decrypted(const std::string& name) const {
        // The fallback text matches no expected content, so a file left unencrypted fails the
        // comparison instead of throwing.
        return CryptUtil::decryptData(read(name)).value_or("(does not decrypt)");
    }
    fs::path root;
};

TEST_F(PackToolTest, EncryptsScriptsAndNamedDataCopiesTheRestAndSkipsWhatTheManifestSays) {
    // "lvl*" has to match levels/lvl1 by its file name, below the top folder. Scripts are
    // encrypted without being named here.
    write("game/pack.json", R"({"encrypt": ["lvl*"], "skip": ["server", "*.psd"], "resources": "server/res6"})");
    ASSERT_EQ(pack(), 0) << read("err");
    EXPECT_EQ(decrypted("out/assets/Home.lua"), "require('ui.Button')\n");
    EXPECT_EQ(decrypted("out/assets/ui/Button.lua"), "return {}\n");
    EXPECT_EQ(decrypted("out/assets/levels/lvl1"), "{\"seed\": 1}");
    EXPECT_EQ(read("out/assets/ball.png"), "png");
    EXPECT_TRUE(fs::exists(root / "out/assets/tova-packed.json"));
    // Skipping "*.psd" leaves art with nothing in it, and the folder itself must then be absent
    // too. Neither .git nor pack.json is named in the manifest, yet both must stay out.
    for (const char* absent : {"out/assets/art", "out/assets/.git", "out/assets/server", "out/assets/pack.json"})
        EXPECT_FALSE(fs::exists(root / absent)) << absent;
    // the resource site: the update's files and lists, without scripts (clients take none from an update)
    EXPECT_EQ(read("out/site/res6/news.txt"), "news");
    EXPECT_FALSE(fs::exists(root / "out/site/res6/Patch.lua"));
    EXPECT_EQ(read("out/site/res6.list"), "news.txt");
    EXPECT_NE(read("out/site/res6/md5.xml").find("news.txt"), std::string::npos);

    // packing again replaces the earlier pack whole
    fs::remove(root / "game/ball.png");
    // The output folder exists by now; being an earlier pack, it is accepted, unlike the folder
    // "elsewhere" in the next test.
    ASSERT_EQ(pack(), 0) << read("err");
    EXPECT_FALSE(fs::exists(root / "out/assets/ball.png"));
}

TEST_F(PackToolTest, RefusesWhatItCannotPackSafely) {
    struct Case {
        const char* name;
        const char* manifest;  // nullptr: none
        const char* out;
        int status;
        const char* message;
    };
    // Serves two cases: as resources outside the game folder and as an output folder that is no
    // pack. Its file is read again at the end to show that no refused run touched it.
    write("elsewhere/keep.txt", "a folder of someone's");
    const Case cases[] = {
        {"bad JSON", "{encrypt: 1}", "out", 1, "pack.json"},
        {"unknown member", R"({"encrypted": ["lvl*"]})", "out", 1, "unknown member \"encrypted\""},
        {"not a list", R"({"encrypt": "lvl*"})", "out", 1, "must be a list"},
        {"resources outside", R"({"resources": "../elsewhere"})", "out", 1, "inside the game folder"},
        {"OUT inside GAME", nullptr, "game/out", 2, "outside the game folder"},
        {"OUT not a pack", nullptr, "elsewhere", 2, "not an earlier pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the manifest of the case before would still be there for the cases that
        // have none, and they could fail for the wrong reason.
        fs::remove(root / "game/pack.json");
        if (c.manifest) write("game/pack.json", c.manifest);
        EXPECT_EQ(pack("game", c.out), c.status);
        EXPECT_NE(read("err").find(c.message), std::string::npos) << read("err");
    }
    EXPECT_EQ(read("elsewhere/keep.txt"), "a folder of someone's");
    EXPECT_EQ(pack("nogame", "out"), 1);
    EXPECT_NE(read("err").find("no Home.lua"), std::string::npos);
}

}  // namespace
