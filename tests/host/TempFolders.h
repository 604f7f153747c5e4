#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/io/FileUtils.h"

// A temporary data directory (TOVA_DATA_DIR points at it) and a small assets folder, both removed after the case.
// Their paths hold no dots: the script loader turns dots of a module path into folders.
class TempFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() / ("tova-host-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        dataDir = (root / "data").string() + "/";
        assetsDir = (root / "assets").string() + "/";
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(assetsDir);
        ::setenv("TOVA_DATA_DIR", dataDir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TOVA_DATA_DIR");
        std::filesystem::remove_all(root);
    }

    // The engine's plain file utilities over the assets folder (a fixture installs the overlay on top if it needs it).
    void readFromAssetsFolder() {
        auto plain = std::make_unique<engine::FileUtils>();
        plain->setAssetsRoot(assetsDir);
        engine::FileUtils::setShared(std::move(plain));
    }

    static void write(const std::string& path, const std::string& data) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
    std::string dataDir;    // ends in "/"
    std::string assetsDir;  // ends in "/"
};
