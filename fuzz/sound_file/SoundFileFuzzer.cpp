// A sound file as the game plays it: the header check, then, for what passes, SDL_mixer's loaders as the audio
// engine calls them, the effect decoded whole and the music played to its end. SDL's disk driver with no delay
// (into /dev/null) runs the mixer as fast as it can, so the music's decoder sees the whole file within the run.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/io/AudioEngine.h"
#include "engine/io/SoundCheck.h"
#include "engine/io/audio/SdlMixerAudioEngine.h"
#include "fuzz/FuzzFiles.h"

namespace {
engine::AudioEngine* audio() {
    static std::unique_ptr<engine::SdlMixerAudioEngine> mixer = [] {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        auto opened = engine::SdlMixerAudioEngine::open();
        if (!opened) std::abort();
        return opened;
    }();
    return mixer.get();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AudioEngine* engine = audio();
    const std::string path = writeFuzzInput("sound.wav", data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool sound = engine::SoundCheck::check(bytes) != engine::SoundCheck::Format::Unknown;
    if (engine->preloadEffect(path) && !sound) std::abort();  // nothing unchecked reaches the library
    engine->unloadEffect(path);
    if (engine->playBackgroundMusic(path, false)) {
        if (!sound) std::abort();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (engine->isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    engine->stopBackgroundMusic();
    return 0;
}
