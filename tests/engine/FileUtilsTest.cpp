/*
 * Checks how FileUtils finds, reads and writes files, using a small real tree built for each
 * fixture case. The files hold different texts, so what a read returns shows which copy the lookup
 * chose. The fixture's own FileUtils keeps its root and search paths away from the shared one. The
 * last case instead installs a recording subclass as the shared instance and drives the XML parser
 * and the audio engine, to show that their reads pass through the virtual getFileData.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SaxDelegate.h"
#include "engine/io/SaxParser.h"
#include "engine/io/audio/NullAudioEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Folders are made first because an output stream does not create them. The unnamed stream closes
// at the end of its statement, so the content can be read right afterwards.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A tree of assets with one extra folder inside the root and one outside it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and case name together give every case its own tree, even when cases run in
        // parallel processes.
        root = fs::temp_directory_path() / ("tova-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears a tree that an interrupted run with the same process id may have left, which
        // could make a missing file appear to exist.
        fs::remove_all(root);
        writeFile(root / "assets/a.txt", "root a");
        writeFile(root / "assets/sub/b.txt", "root b");
        writeFile(root / "assets/empty.txt", "");
        writeFile(root / "assets/more/a.txt", "more a");
        writeFile(root / "assets/more/d.txt", "more d");
        writeFile(root / "outside/e.txt", "outside e");
        fs::create_directories(root / "assets/folder");
        files.setAssetsRoot((root / "assets").string());
        files.addSearchPath("more");
        files.addSearchPath((root / "outside").string());
    }
    void TearDown() override { fs::remove_all(root); }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    fs::path root;
    FileUtils files;
};
}  // namespace

TEST_F(FileUtilsTest, ResolvesNamesThroughRootThenSearchPaths) {
    struct Case {
        std::string name;
        std::string expected;  // relative to the temporary root; "=" means the name itself
    };
    const Case cases[] = {
        {"a.txt", "assets/a.txt"},          // the root comes before the search paths
        {"sub/b.txt", "assets/sub/b.txt"},  // a folder inside the name
        {"d.txt", "assets/more/d.txt"},     // a search path under the root
        {"e.txt", "outside/e.txt"},         // an absolute search path
        {"missing.txt", "="},               // not found: the name itself
        {"folder", "="},                    // a directory is not a file
        {"", "="},
    };
    for (const auto& c : cases) {
        // For d.txt the expected path is assets/more/d.txt under the temporary root, while
        // missing.txt is expected back unchanged.
        std::string expected = c.expected == "=" ? c.name : at(c.expected);
        EXPECT_EQ(files.fullPathForFilename(c.name), expected) << c.name;
        // Existence has to agree with the lookup: a relative name that comes back unchanged must
        // also be reported as absent.
        EXPECT_EQ(files.isFileExist(c.name), c.expected != "=") << c.name;
    }
    std::string absolute = at("outside/e.txt");
    // An absolute path is returned as given whether or not it exists, so only isFileExist tells
    // the two cases apart.
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(files.isFileExist(absolute));
    EXPECT_EQ(files.fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_FALSE(files.isFileExist("/no/such/file"));

    // The folder is already a search path behind the root. Added at the front it comes before the
    // root as well, so a.txt now finds the other copy.
    files.addSearchPath("more", /*front=*/true);
    EXPECT_EQ(files.fullPathForFilename("a.txt"), at("assets/more/a.txt"));
}

TEST_F(FileUtilsTest, GetFileDataTellsMissingFromEmpty) {
    // A failed read would show up as a question mark, which none of the files contains, instead of
    // throwing.
    EXPECT_EQ(files.getFileData("sub/b.txt", "rb").value_or("?"), "root b");
    EXPECT_EQ(files.getFileData(at("outside/e.txt"), "r").value_or("?"), "outside e");
    auto empty = files.getFileData("empty.txt", "rb");
    // This has to stop the case on failure, because the next line dereferences the optional.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(files.getFileData("missing.txt", "rb").has_value());
    EXPECT_FALSE(files.getFileData("folder", "rb").has_value());
    EXPECT_FALSE(files.getFileData("", "rb").has_value());
}

// A pipe would block the reader until someone writes; a device such as /dev/zero never ends. Both are skipped at
// once with a log line naming them, and so is a file above the size limit.
TEST_F(FileUtilsTest, ReadersTakeRegularFilesOfBoundedSizeOnly) {
    ASSERT_EQ(::mkfifo(at("assets/pipe.lua").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "assets/zero.lua");
    fs::create_symlink(root / "assets/a.txt", root / "assets/link.txt");
    {
        // The inner block closes the stream, so the last byte is on disk before the file's size is
        // examined.
        std::ofstream big(at("assets/big.bin"), std::ios::binary);
        big.seekp(FileUtils::kMaxFileSize);
        big.put('x');  // sparse: one byte past the limit
    }
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The two flags are separate because they can differ: big.bin is found by the lookup, and only
    // reading it is refused, at 64 x 1024 x 1024 + 1 = 67108865 bytes.
    struct Case {
        const char* name;
        bool readable, exists;
        const char* logged;  // a part of the log line, or "" for none
    } cases[] = {
        {"pipe.lua", false, false, "pipe.lua: not a regular file"},
        {"zero.lua", false, false, "zero.lua: not a regular file"},
        {"big.bin", false, true, "big.bin: 67108865 bytes"},
        {"link.txt", true, true, ""},  // a link to a regular file is that file
        {"missing.txt", false, false, ""},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count below covers that one read alone.
        lines.clear();
        // The static reader does no lookup and needs the full path, while isFileExist further down
        // takes the plain name.
        EXPECT_EQ(FileUtils::readWholeFile(at("assets/") + c.name, "rb").has_value(), c.readable) << c.name;
        if (*c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        // Asked only after the log has been checked, so nothing logged by the lookup can disturb
        // the count.
        EXPECT_EQ(files.isFileExist(c.name), c.exists) << c.name;
    }
    setLogSink(previous);
}

TEST(FileUtilsPaths, RelativeFileKeepsEverythingUpToTheLastSlash) {
    // No root, search path or file is set up: the results must come from the strings alone.
    FileUtils files;
    EXPECT_EQ(files.fullPathFromRelativeFile("b.lua", "/data/x/a.lua"), "/data/x/b.lua");
    EXPECT_EQ(files.fullPathFromRelativeFile("b.lua", "/data/dir/"), "/data/dir/b.lua");
    EXPECT_EQ(files.fullPathFromRelativeFile("b.lua", "a.lua"), "b.lua");
    EXPECT_EQ(files.fullPathFromRelativeFile("b.lua", ""), "b.lua");
}

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndTakesWrites) {
    files.setWritablePath(at("data"));
    // The slash is added to a path set without one, so callers can append a file name directly, as
    // the next lines do.
    EXPECT_EQ(files.getWritablePath(), at("data") + "/");
    ASSERT_TRUE(FileUtils::createDirectories(files.getWritablePath() + "deep/er"));
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and leave the binary round trip untested.
    ASSERT_TRUE(FileUtils::writeFileData(files.getWritablePath() + "deep/er/x.bin", std::string("a\0b", 3)));
    EXPECT_EQ(files.getFileData(files.getWritablePath() + "deep/er/x.bin", "rb").value_or(""), std::string("a\0b", 3));
    // Writing does not create missing folders, which is why createDirectories comes first above.
    EXPECT_FALSE(FileUtils::writeFileData(at("no/such/dir/x"), "x"));
}

namespace {
// Stands in for the host's overlay: serves one file from memory and records every read.
struct RecordingFiles : FileUtils {
    // Mutable because the overridden read is const and still has to note the call.
    mutable std::vector<std::string> reads;
    std::optional<std::string> getFileData(const std::string& name, const char* mode) const override {
        reads.push_back(name);
        // Matching the end of the name works for a plain name and for a full path, and callers
        // pass both.
        if (name.ends_with("overlaid.xml")) return std::string("<r><s>from overlay</s></r>");
        // On disk a.txt holds plain text, so an effect that loads from it must have received these
        // bytes instead.
        if (name.ends_with("a.txt")) return std::string("\xff\xfb\x90\x64", 4);  // an MP3 frame's header
        return FileUtils::getFileData(name, mode);
    }
};

struct TextCollector : SaxDelegate {
    std::string text;
    void startElement(const char*, const char**) override {}
    void endElement(const char*) override {}
    // Text is appended with its length because a parser may deliver it in pieces that have no
    // terminating zero.
    void textHandler(const char* chunk, int length) override { text.append(chunk, length); }
};
}  // namespace

TEST_F(FileUtilsTest, InstalledSubclassSeesTheEnginesOwnReads) {
    auto overlay = std::make_unique<RecordingFiles>();
    // setShared takes ownership, so this plain pointer may be used only until the shared instance
    // is replaced at the end.
    RecordingFiles* recorder = overlay.get();
    overlay->setAssetsRoot(at("assets"));
    FileUtils::setShared(std::move(overlay));
    // A silent engine keeps the case independent of an audio device.
    AudioEngine::setShared(std::make_unique<NullAudioEngine>());

    SaxParser parser;
    TextCollector collector;
    parser.setDelegator(&collector);
    EXPECT_TRUE(parser.parseFile("overlaid.xml"));
    EXPECT_EQ(collector.text, "from overlay");
    EXPECT_TRUE(AudioEngine::shared().preloadEffect("a.txt"));
    EXPECT_FALSE(AudioEngine::shared().playBackgroundMusic("missing.wav", true));

    // The effect's name reaches the read as a full path because the file exists under the root.
    // The other two exist nowhere on disk, so they arrive as they were asked for.
    EXPECT_EQ(recorder->reads, (std::vector<std::string>{"overlaid.xml", at("assets/a.txt"), "missing.wav"}));
    // Both shared objects are dropped so that later cases do not read through this overlay.
    AudioEngine::end();
    FileUtils::setShared(nullptr);
}
