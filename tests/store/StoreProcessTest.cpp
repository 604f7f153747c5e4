#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "StoreFixture.h"
#include "host/platform/GamePlatform.h"
#include "store/Schema.h"
#include "store/db/Exception.h"

namespace {

// Runs against the platform bridge itself: the store's key is the device identifier built from TOVA_MAC.
class StoreProcess : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
    }
    void TearDown() override {
        ::unsetenv("TOVA_MAC");
        StoreFixture::TearDown();
    }
};

// ctest runs every case in a process of its own, so this one sees the store before anything opened it.
TEST_F(StoreProcess, AudioAnswersAreOnBeforeTheStoreOpens) {
    EXPECT_TRUE(DatabaseDao::musicIsPlaying());
    EXPECT_TRUE(DatabaseDao::soundIsPlaying());
    DatabaseDao::initdb();
    EXPECT_FALSE(DatabaseDao::musicIsPlaying());
}

TEST_F(StoreProcess, TheSqlcipherClientOpensAFreshStoreWithTheDeviceKey) {
    if (std::string(SQLCIPHER_CLIENT).empty()) GTEST_SKIP() << "the sqlcipher client is not installed";
    ASSERT_EQ(GamePlatform::getDeviceId(), "AND_0A:1B:2C:3D:4E:5F");
    DatabaseDao::initdb();

    const std::string script = dataDir + "list.sql";
    write(script, "PRAGMA key = '" + GamePlatform::getDeviceId() +
                      "';\nSELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;\n");
    const std::string command = std::string(SQLCIPHER_CLIENT) + " '" + storePath() + "' < '" + script + "' 2>&1";
    FILE* client = ::popen(command.c_str(), "r");
    ASSERT_NE(client, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, client)) output.append(buffer, n);
    EXPECT_EQ(::pclose(client), 0) << output;

    std::vector<std::string> listed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line != "ok") listed.push_back(line);  // newer clients acknowledge the key
    }
    std::vector<std::string> expected = schema::tableNames();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << output;
}

// A child writes one committed level after another and reports each commit through a pipe; it is killed in the
// middle of writing. Every level it reported must be in the store, which must open without an error.
TEST_F(StoreProcess, AChildKilledWhileWritingLeavesEveryCommittedRow) {
    DatabaseDao::initdb();
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reports[0]);
        DatabaseDao::initdb();
        for (int32_t lid = 1;; ++lid) {
            LevelInfo level;
            level.setLid(lid);
            level.setInitKills(std::string(2000, 'k'));  // a few pages per commit widen the window
            DatabaseDao::setLevelInfo(level);
            if (::write(reports[1], &lid, sizeof lid) != sizeof lid) ::_exit(1);
        }
    }
    ::close(reports[1]);
    int32_t committed = 0, lid = 0;
    while (committed < 300 && ::read(reports[0], &lid, sizeof lid) == sizeof lid) committed = lid;
    ::kill(child, SIGKILL);
    // the child may have committed more before the signal landed; those count too
    while (::read(reports[0], &lid, sizeof lid) == sizeof lid) committed = lid;
    ::close(reports[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(committed, 300);

    logLines.clear();
    DatabaseDao::initdb();
    EXPECT_FALSE(loggedPrefix("init database exception")) << logLines.front();
    EXPECT_GE(DatabaseDao::getLevelInfos()->count(), static_cast<unsigned>(committed));
    for (int32_t id = 1; id <= committed; ++id) {
        LevelInfo* level = DatabaseDao::getLevelInfo(id);
        ASSERT_NE(level, nullptr) << id;
        EXPECT_EQ(level->getInitKills().size(), 2000u);
    }
}

// Two processes write one store at the same time, a row per transaction. The one that finds the other writing
// waits within the busy timeout instead of failing at once with "database is locked".
TEST_F(StoreProcess, TwoProcessesWritingOneStoreBothSucceed) {
    constexpr int32_t kWrites = 300;
    // Every write of lids first..first+kWrites-1; the text of the first error, empty when all went in.
    auto writeLevels = [](int32_t first) -> std::string {
        for (int32_t lid = first; lid < first + kWrites; ++lid) {
            LevelInfo level;
            level.setLid(lid);
            level.setInitKills(std::string(500, 'k'));
            try {
                DatabaseDao::setLevelInfo(level);
            } catch (const db::Exception& error) {
                return "level " + std::to_string(lid) + ": " + error.what();
            }
        }
        return std::string();
    };
    DatabaseDao::initdb();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        DatabaseDao::initdb();  // keys its connection, which takes a while
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
        const std::string failed = writeLevels(kWrites + 1);
        if (!failed.empty()) std::fprintf(stderr, "child: %s\n", failed.c_str());
        ::_exit(failed.empty() ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // both write from here on
    ::close(ready[0]);
    const std::string failed = writeLevels(1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(failed, "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(DatabaseDao::getLevelInfos()->count(), static_cast<unsigned>(2 * kWrites));
}

}  // namespace
