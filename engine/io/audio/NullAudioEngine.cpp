/*
 * Tracks what would be playing without making a sound: music is two flags, and m_effects holds the
 * full paths already read, so repeated plays skip the file until the effect is unloaded.
 */
#include "engine/io/audio/NullAudioEngine.h"

#include "engine/io/FileUtils.h"

namespace engine {

bool NullAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // Clearing the state first means a failed read leaves no music, not the previous track.
    stopBackgroundMusic();
    if (!readSound(FileUtils::shared().fullPathForFilename(path), path)) return false;
    m_musicLoaded = true;
    return true;
}

void NullAudioEngine::stopBackgroundMusic() {
    m_musicLoaded = false;
    m_musicPaused = false;
}

void NullAudioEngine::pauseBackgroundMusic() {
    if (m_musicLoaded) m_musicPaused = true;
}

void NullAudioEngine::resumeBackgroundMusic() {
    m_musicPaused = false;
}

bool NullAudioEngine::isBackgroundMusicPlaying() const {
    return m_musicLoaded && !m_musicPaused;
}

bool NullAudioEngine::preloadEffect(const std::string& path) {
    std::string full = FileUtils::shared().fullPathForFilename(path);
    if (m_effects.count(full)) return true;
    if (!readSound(full, path)) return false;
    m_effects.insert(full);
    return true;
}

void NullAudioEngine::unloadEffect(const std::string& path) {
    m_effects.erase(FileUtils::shared().fullPathForFilename(path));
}

unsigned NullAudioEngine::playEffect(const std::string& path) {
    if (!preloadEffect(path)) return 0;
    // Unsigned wrap-around turns the highest id into 0, so the second increment moves on to 1.
    if (++m_lastEffectId == 0) ++m_lastEffectId;  // 0 means nothing played
    return m_lastEffectId;
}

}  // namespace engine
