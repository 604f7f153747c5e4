/*
 * Runs the same playback checks against a silent backend and an SDL mixer backend, both reached
 * through the AudioEngine interface. The test parameter picks the backend, and each case gets a
 * folder of generated files with the shared FileUtils rooted in it, so sounds are asked for by
 * plain name. Checks that need real decoding or an audible end of a sound are made on the mixer
 * only. The last case leaves the fixture aside and drives the shared engine under a driver name
 * SDL does not know.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/audio/NullAudioEngine.h"
#include "engine/io/audio/SdlMixerAudioEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// A mono 16-bit PCM WAV of silence.
std::string wav(double seconds) {
    // The sample count is cut to a whole number before it is doubled, so the data size is always
    // even: 0.05 s gives 1102 samples and 2204 bytes.
    const uint32_t rate = 22050;
    const uint32_t bytes = static_cast<uint32_t>(seconds * rate) * 2;
    std::string out;
    // Integers are copied in the host's byte order, which matches the little-endian WAV format
    // only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36, then the samples.
    u32(36 + bytes);
    out += "WAVEfmt ";
    // The comma operator runs these left to right, which keeps the fields in file order: chunk
    // size, PCM tag, channels, rate, bytes per second, block alignment, bits.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out += "data";
    u32(bytes);
    out.append(bytes, '\0');
    return out;
}

enum class Backend { Silent, Mixer };

// The same behaviour on both backends; the mixer one runs on SDL's dummy driver, which plays in real time into
// nothing.
class AudioEngineTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("tova-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // Each unnamed stream closes at the end of its statement, so the file is complete before a
        // backend can read it.
        std::ofstream(dir / "long.wav", std::ios::binary) << wav(5.0);
        std::ofstream(dir / "short.wav", std::ios::binary) << wav(0.05);
        std::ofstream(dir / "noise.wav", std::ios::binary) << "not a sound";
        FileUtils::shared().setAssetsRoot(dir.string());
        // The driver variable has to be set before the mixer opens, because SDL reads it when its
        // audio starts.
        if (GetParam() == Backend::Mixer) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            auto mixer = SdlMixerAudioEngine::open();
            // Skipping returns from here with no backend set. The test body is then not run, but
            // TearDown still is, and resetting an empty pointer does nothing.
            if (!mixer) GTEST_SKIP() << "SDL's dummy audio driver did not open";
            audio = std::move(mixer);
        } else {
            audio = std::make_unique<NullAudioEngine>();
        }
    }
    void TearDown() override {
        // The backend goes first, while the root and the files it may still be playing from exist.
        audio.reset();
        FileUtils::shared().setAssetsRoot("");
        fs::remove_all(dir);
    }
    bool mixer() const { return GetParam() == Backend::Mixer; }

    fs::path dir;
    std::unique_ptr<AudioEngine> audio;
};
}  // namespace

TEST_P(AudioEngineTest, BackgroundMusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio->playBackgroundMusic("long.wav", true));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio->playBackgroundMusic("short.wav", false));  // replaces the first
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing left to resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // A failed start must not leave the engine reporting music as playing.
    EXPECT_FALSE(audio->playBackgroundMusic("missing.wav", true));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    if (mixer()) {
        EXPECT_FALSE(audio->playBackgroundMusic("noise.wav", true));
    }
}

// Silent music has no length, so only the mixer can run out.
using AudioMixerTest = AudioEngineTest;

TEST_P(AudioMixerTest, MusicPlayedOnceRunsOutWhileLoopedMusicGoesOn) {
    ASSERT_TRUE(audio->playBackgroundMusic("short.wav", false));
    // The deadline turns music that never ends into a failed expectation instead of a hung test; a
    // 0.05 s sound should be done long before it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio->isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    ASSERT_TRUE(audio->playBackgroundMusic("short.wav", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several times its length
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_P(AudioEngineTest, EffectsPreloadPlayPauseResumeAndStop) {
    EXPECT_TRUE(audio->preloadEffect("long.wav"));
    EXPECT_FALSE(audio->preloadEffect("missing.wav"));
    // Zero is the id for an effect that did not start, so real ids must differ from it.
    EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
    // Two plays of one file need ids of their own: stopping the first below must leave the second
    // playing.
    unsigned first = audio->playEffect("long.wav");
    unsigned second = audio->playEffect("long.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    if (!mixer()) return;

    EXPECT_FALSE(audio->preloadEffect("noise.wav"));
    EXPECT_EQ(audio->playingEffectCount(), 2);
    audio->pauseAllEffects();
    EXPECT_EQ(audio->playingEffectCount(), 2);  // paused, not gone
    audio->resumeAllEffects();
    audio->stopEffect(first);
    EXPECT_EQ(audio->playingEffectCount(), 1);
    audio->stopAllEffects();
    EXPECT_EQ(audio->playingEffectCount(), 0);
    audio->playEffect("long.wav");
    audio->unloadEffect("long.wav");  // stops what plays it before freeing it
    EXPECT_EQ(audio->playingEffectCount(), 0);
}

// A header the audio library would trust (no channels: a division by zero in its decoder) never reaches it, on
// either backend, and is told once however often it is asked for.
TEST_P(AudioEngineTest, UnsoundWavIsRefusedOnceAndPlaysNothing) {
    // The format fields begin at byte 20, after the 12-byte RIFF header and the 8-byte chunk
    // header, so channels sit at 22 and block alignment at 32. Clearing the low byte is enough, as
    // the high byte is already zero.
    std::string noChannels = wav(0.05);
    noChannels[22] = noChannels[32] = 0;  // channels and block alignment
    std::ofstream(dir / "broken.wav", std::ios::binary) << noChannels;
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(audio->playBackgroundMusic("broken.wav", true));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("broken.wav"), 0u);
    EXPECT_FALSE(audio->preloadEffect("broken.wav"));
    setLogSink(previous);
    // Three requests were made, as music, as an effect and as a preload, and together they may log
    // one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.wav refused"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioEngineTest, ::testing::Values(Backend::Silent, Backend::Mixer),
                         [](const auto& info) { return info.param == Backend::Mixer ? "Mixer" : "Silent"; });
// The alias gives these cases a suite name of their own over the same fixture, so they can be
// instantiated for the mixer alone.
INSTANTIATE_TEST_SUITE_P(Backends, AudioMixerTest, ::testing::Values(Backend::Mixer),
                         [](const auto&) { return "Mixer"; });

TEST(AudioEngineShared, FallsBackToSilentWhenNoDeviceOpens) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because a later setenv may invalidate the pointer getenv returned; after
    // that the pointer only tells whether the variable was set.
    std::string previous = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Any engine opened earlier is dropped here, so that the next call to shared has to open one
    // under the bad driver name.
    AudioEngine::end();
    AudioEngine& audio = AudioEngine::shared();
    EXPECT_FALSE(audio.isAudible());
    EXPECT_FALSE(audio.playBackgroundMusic("missing.wav", true));
    audio.stopAllEffects();
    AudioEngine::end();
    if (saved) {
        ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}
