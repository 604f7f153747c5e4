#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/io/SoundCheck.h"

namespace engine {

// Background music and sound effects. Files are named as FileUtils names them and read through it, so the host's
// overlay applies to sounds too. Two backends: SDL_mixer, and a silent one that keeps the same state (what is
// playing, what is paused) for machines without an audio device. The backend is chosen once, on first use.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The SDL_mixer backend when an audio device opens, else the silent one. Never null.
    static AudioEngine& shared();
    // Installs a backend chosen by the caller (the player or a test); takes ownership.
    static void setShared(std::unique_ptr<AudioEngine> engine);
    // Stops everything, frees every sound and closes the device; a later shared() starts afresh.
    static void end();
    // Whether sound reaches a device (false on the silent backend).
    virtual bool isAudible() const = 0;

    // Replaces any current music; loop false plays it once. False when the file cannot be read or decoded.
    virtual bool playBackgroundMusic(const std::string& path, bool loop) = 0;
    // Stops the music and frees its data.
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Music is loaded, not paused, and has not run out.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Loads an effect so that playing it later does not read the file; false when it cannot be read or decoded.
    virtual bool preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Plays once (loaded on demand); returns an id for stopEffect, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Effects currently sounding (paused ones included).
    virtual int playingEffectCount() const = 0;

protected:
    // For the backends: a sound file that cannot be read is logged once per name, with the script line asking.
    void reportMissing(const std::string& path);
    // For the backends: the bytes of a sound whose header passed SoundCheck, and its format. A file that cannot be
    // read, or whose header is unsound, gives nullopt with one log line per name (asked: the name as the caller
    // gave it); the audio library never sees such bytes. An unsound copy that FileUtils can give up (the host's
    // data-directory overlay) is given up, and the sound read again from where it falls back to.
    std::optional<std::string> readSound(const std::string& fullPath, const std::string& asked,
                                         SoundCheck::Format* format = nullptr);

private:
    std::set<std::string> m_missingReported;
};

}  // namespace engine
