/*
 * Checks how two stored switches, one for sound and one for music, steer what ResourceMgr plays,
 * stops and saves. Each test gets a folder of its own with two tiny sound files, a store and a
 * silent audio engine. A test calls ResourceMgr and then looks in two places: the settings row,
 * through stored(), and the shared engine, through audio(). The engine and the file lookup belong
 * to the whole process, so TearDown ends or resets them before the next test sets up its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/audio/NullAudioEngine.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"

namespace fs = std::filesystem;

namespace {
// An open store in a data directory of its own, the silent audio backend, and two sounds to play.
class ResourceMgrAudio : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("tova-audio-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder of this name may be left from an earlier run;
        // its store would bring old settings into the test.
        fs::remove_all(root);
        fs::create_directories(root);
        ::setenv("TOVA_DATA_DIR", (root.string() + "/").c_str(), 1);
        // the silent backend checks headers as the real one does: an MP3 frame header, an empty-ish PCM WAV
        std::ofstream(root / "theme.mp3", std::ios::binary) << std::string("\xff\xfb\x90\x64", 4);
        // The length is passed because a zero byte ends a plain C string: without the 46 the text
        // would stop after its first five bytes. The temporary stream closes at the end of the
        // statement, so the file is complete before a test plays it.
        std::ofstream(root / "click.wav", std::ios::binary) << std::string(
            "RIFF\x26\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0"
            "data\x02\0\0\0\0\0",
            46);
        engine::FileUtils::shared().setAssetsRoot(root.string());
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        DatabaseDao::initdb();
    }
    void TearDown() override {
        engine::AudioEngine::end();
        engine::AutoreleasePool::shared().drain();
        engine::Director::shared()->purge();
        engine::FileUtils::setShared(nullptr);
        ::unsetenv("TOVA_DATA_DIR");
        fs::remove_all(root);
    }
    static engine::AudioEngine& audio() { return engine::AudioEngine::shared(); }
    // A missing row reads the same as both switches off. A test that cares about the difference
    // has to check getAudioInfo() for null itself, as the first test does.
    static std::pair<bool, bool> stored() {
        AudioInfo* row = DatabaseDao::getAudioInfo();
        return row ? std::make_pair(row->getSound(), row->getMusic()) : std::make_pair(false, false);
    }

    fs::path root;
};
}  // namespace

// With no settings row, the first call has to create one: the switch it touches gets the value
// asked for and the other starts on. stopSound(), for example, leaves sound off and music on,
// which is {false, true}.
TEST_F(ResourceMgrAudio, AFirstSwitchCreatesTheRowWithTheOtherOneOn) {
    struct Case {
        void (*call)();
        std::pair<bool, bool> soundAndMusic;
    } cases[] = {
        {[] { ResourceMgr::playMusic(); }, {true, true}},
        {[] { ResourceMgr::stopBackgroundMusic(); }, {true, false}},
        {[] { ResourceMgr::playAllSound(); }, {true, true}},
        {[] { ResourceMgr::stopSound(); }, {false, true}},
    };
    for (const Case& c : cases) {
        DatabaseDao::initdb();
        fs::remove(root / "tovaMbz.db");  // a store without a settings row
        DatabaseDao::initdb();
        ASSERT_EQ(DatabaseDao::getAudioInfo(), nullptr);
        c.call();
        EXPECT_EQ(stored(), c.soundAndMusic);
    }
}

TEST_F(ResourceMgrAudio, SwitchesGateTheCallsAndAChangeKeepsTheOtherSwitch) {
    DatabaseDao::initAudioData(true, true);
    EXPECT_TRUE(ResourceMgr::playBackgroundMusic("theme.mp3"));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(ResourceMgr::playSound("click.wav"));
    // Sound is switched on here, so the refusal comes from the null name and not from the switch.
    EXPECT_FALSE(ResourceMgr::playSound(nullptr));

    DatabaseDao::initAudioData(true, false);  // music switched off elsewhere: the current music is left alone
    EXPECT_FALSE(ResourceMgr::playBackgroundMusic("theme.mp3"));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    ResourceMgr::pauseBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());  // pausing follows the switch too

    EXPECT_TRUE(ResourceMgr::stopBackgroundMusic());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(stored(), std::make_pair(true, false));

    // Music was already stored as off by stopBackgroundMusic() above, so turning sound off as well
    // gives {false, false}.
    EXPECT_TRUE(ResourceMgr::stopSound());
    EXPECT_EQ(stored(), std::make_pair(false, false));
    EXPECT_FALSE(ResourceMgr::playSound("click.wav"));
    ResourceMgr::playMusic();  // stores the switch; the caller starts the music
    EXPECT_EQ(stored(), std::make_pair(false, true));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}
