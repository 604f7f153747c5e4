/*
 * Runs the command-line crypt tool as a separate process on files in a temporary directory and
 * checks its exit status, its error text and the files it writes. The first case also reads the
 * tool's output with the host's own decryption, so tool and host must agree on the format. The
 * second case goes through the ways a run can fail.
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

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class TovaCryptTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and case name keep parallel runs out of each other's directories.
        dir_ = fs::temp_directory_path() / ("tova-crypt-tool-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& data) const {
        std::ofstream(path(name), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Exit status of the tool; its stderr goes to the file "err".
    int run(const std::string& args) const {
        // The shell splits this line at spaces, so paths must hold none. Each run overwrites
        // "err", so read it before the next run.
        const std::string command = std::string(TOVA_CRYPT_PATH) + " " + args + " 2>" + path("err");
        const int status = std::system(command.c_str());
        // A tool ended by a signal gives -1, which matches no expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(TovaCryptTool, EncryptedFilesAreWhatTheHostReads) {
    // The s suffix keeps the two trailing NULs, making 24 bytes. Padding to whole 16-byte blocks
    // gives 32, and the file holds 16 more.
    const std::string script = "local t = {}\nreturn t\n\0\0"s;
    write("Home.lua", script);
    ASSERT_EQ(run("encrypt " + path("Home.lua") + " " + path("Home.enc")), 0) << read("err");
    EXPECT_EQ(fs::file_size(path("Home.enc")), 16u + 32u);
    EXPECT_EQ(CryptUtil::aesCBCDecryptFile(nullptr, CryptUtil::kKeySize, path("Home.enc")), script);
    ASSERT_EQ(run("decrypt " + path("Home.enc") + " " + path("Home.out")), 0) << read("err");
    EXPECT_EQ(read("Home.out"), script);
}

TEST_F(TovaCryptTool, FailuresExitWithStatusOne) {
    write("plain.lua", "not encrypted at all, and 47 bytes long.......");
    write("short.enc", "0123456789");
    EXPECT_EQ(run("encrypt " + path("missing.lua") + " " + path("out")), 1);
    EXPECT_NE(read("err").find("cannot read"), std::string::npos) << read("err");
    EXPECT_EQ(run("decrypt " + path("missing.enc") + " " + path("out")), 1);
    EXPECT_EQ(run("encrypt " + dir_.string() + " " + path("out")), 1);  // a directory is not a readable file
    EXPECT_EQ(run("decrypt " + path("short.enc") + " " + path("out")), 1);
    EXPECT_NE(read("err").find("does not decrypt"), std::string::npos) << read("err");
    EXPECT_EQ(run("decrypt " + path("plain.lua") + " " + path("out")), 1);
    // The runs above all name the same output, so one check covers them.
    EXPECT_FALSE(fs::exists(path("out")));  // nothing is written for a failed run
    EXPECT_EQ(run("encrypt " + path("plain.lua") + " " + path("no/such/dir/out")), 1);
    // Status 2 marks a wrong command line, here an unknown verb or a missing output path; status 1
    // marks a failed operation.
    EXPECT_EQ(run("scramble " + path("plain.lua") + " " + path("out")), 2);
    EXPECT_EQ(run("encrypt " + path("plain.lua")), 2);
}

}  // namespace
