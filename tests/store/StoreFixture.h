/*
 * Gives a store test an empty data directory and a record of log lines, and undoes both
 * afterwards. SetUp points TOVA_DATA_DIR at the directory and swaps the log sink, so a derived
 * fixture has to call it before the store is used. The helpers then read or change the files
 * directly, or search the captured lines.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "store/DatabaseDao.h"
#include "store/db/Database.h"
#include "store/db/Sqlite.h"

// A data directory of its own (TOVA_DATA_DIR), the engine's log captured, and helpers that reach the store's
// file the way another program would.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("tova-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // The trailing slash is needed because the path helpers append bare file names.
        dataDir = root.string() + "/";
        ::setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Pooled objects and the director go first, while the sink and the directory they may
        // still use exist.
        engine::AutoreleasePool::shared().drain();
        engine::Director::shared()->purge();
        // The installed sink captures this, so it must be replaced before the fixture is
        // destroyed.
        engine::setLogSink(previousSink);
        ::unsetenv("TOVA_DATA_DIR");
        std::filesystem::remove_all(root);
    }

    std::string storePath() const { return dataDir + "tovaMbz.db"; }
    std::string versionPath() const { return dataDir + "db_version.config"; }

    static void write(const std::string& path, const std::string& data) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string, just like an empty one.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool logged(const std::string& line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    bool loggedPrefix(const std::string& prefix) const {
        for (const std::string& line : logLines) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    // Runs one frame; true when the director has ended the program.
    static bool programEnded() {
        engine::Director::shared()->advance(1.0 / 60);
        return engine::Director::shared()->isEnded();
    }

    // The store's file as a program holding the key sees it.
    void sql(const std::string& statement, const std::string& key) const {
        // Without SQLITE_OPEN_CREATE a missing store is an error, not a new empty database.
        db::Database database(storePath(), key, SQLITE_OPEN_READWRITE);
        database.connection()->execute(statement);
    }

    std::filesystem::path root;
    std::string dataDir;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};
