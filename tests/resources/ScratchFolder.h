/*
 * Gives each test an empty folder of its own, with helpers to build paths in it and to write and
 * read files byte for byte. SetUp() has to run before any helper, since all paths start from root.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A temporary folder of the test process, removed after the case.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() / ("tova-resources-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id and test name may have left.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string path(const std::string& name) const { return (root / name).string(); }
    std::string write(const std::string& name, const std::string& data) const {
        const std::string target = path(name);
        // The name may contain subfolders, which are created on the way.
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::ofstream(target, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        return target;
    }
    // Takes a full path, as write() returns it, and not a bare name. A missing file reads as an
    // empty string.
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root;
};
