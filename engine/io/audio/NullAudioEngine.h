#pragma once
#include <set>
#include <string>

#include "engine/io/AudioEngine.h"

namespace engine {

// The silent backend: reads the files like the real one (so a missing sound fails the same way and the overlay
// sees the read) and keeps the music's state. Music plays until stopped; an effect, having no length here, is
// finished as soon as it starts.
class NullAudioEngine : public AudioEngine {
public:
    bool isAudible() const override { return false; }

    bool playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path) override;
    void stopEffect(unsigned id) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    int playingEffectCount() const override { return 0; }

private:
    bool m_musicLoaded = false;
    bool m_musicPaused = false;
    std::set<std::string> m_effects;
    unsigned m_lastEffectId = 0;
};

}  // namespace engine
