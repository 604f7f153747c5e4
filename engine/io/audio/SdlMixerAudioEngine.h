#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/AudioEngine.h"

namespace engine {

// The SDL_mixer backend. Sounds are read through FileUtils into memory and decoded from there, so the overlay
// decides which file is heard; the music's bytes stay alive while it plays because SDL_mixer streams from them.
class SdlMixerAudioEngine : public AudioEngine {
public:
    // Null when SDL has no audio device to open.
    static std::unique_ptr<SdlMixerAudioEngine> open();
    ~SdlMixerAudioEngine() override;

    bool isAudible() const override { return true; }

    bool playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    int playingEffectCount() const override;

private:
    struct Chunk;
    struct Music;
    SdlMixerAudioEngine();
    Chunk* loadEffect(const std::string& path);

    std::unique_ptr<Music> m_music;
    std::map<std::string, std::unique_ptr<Chunk>> m_effects;  // by full path
    std::vector<unsigned> m_channelEffectIds;                 // which play each channel carries
    unsigned m_lastEffectId = 0;
};

}  // namespace engine
