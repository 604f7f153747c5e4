#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/io/FileUtils.h"
#include "engine/io/audio/SdlMixerAudioEngine.h"

namespace {

// Every sound the host's screens and the sample game's scripts play is in the game folder and decodes on the
// mixer, whatever its name says: a missing or undecodable one would be logged on every screen that plays it.
TEST(GameSounds, EverySoundTheScreensAskForDecodes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<engine::SdlMixerAudioEngine> mixer = engine::SdlMixerAudioEngine::open();
    if (!mixer) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    engine::FileUtils::shared().setAssetsRoot(TOVA_GAME_DIR);
    // The host's screens' sounds, then the game's.
    const char* const sounds[] = {"open_notify_dlg.mp3",
                                  "close_notify_dlg.mp3",
                                  "map_foot.mp3",
                                  "click.wav",
                                  "background.wav",
                                  "clear.wav",
                                  "win.wav",
                                  "lose.wav"};
    for (const char* sound : sounds) EXPECT_TRUE(mixer->preloadEffect(sound)) << sound;
    mixer.reset();
    engine::FileUtils::shared().setAssetsRoot("");
}

}  // namespace
