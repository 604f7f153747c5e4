/*
 * Plays one music track and up to kChannels overlapping effects through SDL_mixer. open() brings
 * the library up and the destructor takes it down, so an engine object exists only while the audio
 * device is open. Music is read again for each play, while effects are decoded once and kept in
 * m_effects. Each play of an effect gets a new id, recorded against its mixer channel so that
 * stopEffect() can find it.
 */
#include "engine/io/audio/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
// Sizes both the mixer's channel set and m_channelEffectIds, which is indexed by channel number,
// so the two must agree.
constexpr int kChannels = 16;

Mix_MusicType musicType(SoundCheck::Format format) {
    switch (format) {
        case SoundCheck::Format::Wav:
            return MUS_WAV;
        case SoundCheck::Format::OggVorbis:
            return MUS_OGG;
        case SoundCheck::Format::Mp3:
            return MUS_MP3;
        case SoundCheck::Format::Unknown:
            break;
    }
    return MUS_NONE;
}
}  // namespace

struct SdlMixerAudioEngine::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// The destructor body runs before the members are destroyed, so the music is freed while bytes
// still exists.
struct SdlMixerAudioEngine::Music {
    std::string bytes;  // SDL_mixer reads from these while the music plays
    Mix_Music* music = nullptr;
    ~Music() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
    }
};

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio subsystem (%s), running silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // wav needs no decoder library; a missing one only limits formats
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no audio device (%s), running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine());
}

SdlMixerAudioEngine::SdlMixerAudioEngine() : m_channelEffectIds(kChannels, 0) {}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    // Members would be destroyed only after this body, when the mixer is already closed, so music
    // and effects are released explicitly before Mix_CloseAudio.
    m_music.reset();
    Mix_HaltChannel(-1);
    m_effects.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // The old track has to go first: its destructor halts whatever music is playing, so releasing
    // it after Mix_PlayMusic would silence the new one.
    stopBackgroundMusic();
    SoundCheck::Format format = SoundCheck::Format::Unknown;
    auto bytes = readSound(FileUtils::shared().fullPathForFilename(path), path, &format);
    if (!bytes) return false;
    auto music = std::make_unique<Music>();
    // The bytes move to their final place before the stream takes their address; moving the
    // unique_ptr later does not relocate them.
    music->bytes = std::move(*bytes);
    SDL_RWops* stream = SDL_RWFromConstMem(music->bytes.data(), static_cast<int>(music->bytes.size()));
    // The decoder of the format the check named, never the library's guess from the content.
    music->music = stream ? Mix_LoadMUSType_RW(stream, musicType(format), 1) : nullptr;
    if (!music->music || Mix_PlayMusic(music->music, loop ? -1 : 1) != 0) {
        log("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    m_music = std::move(music);
    return true;
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    m_music.reset();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (m_music) Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (m_music) Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    // SDL_mixer counts paused music as playing, hence the separate test. A track that ran out
    // stays in m_music but reports false here.
    return m_music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// The returned pointer is borrowed: m_effects owns the chunk until unloadEffect() or the
// destructor. Failures are not cached, so the next call reads the file again.
SdlMixerAudioEngine::Chunk* SdlMixerAudioEngine::loadEffect(const std::string& path) {
    const std::string fullPath = FileUtils::shared().fullPathForFilename(path);
    if (auto found = m_effects.find(fullPath); found != m_effects.end()) return found->second.get();
    auto bytes = readSound(fullPath, path);
    if (!bytes) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // A chunk is decoded whole, so the bytes may go once it is loaded. The stream is closed here: SDL_mixer 2.6
    // does not free it when the data does not decode.
    Mix_Chunk* decoded = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!decoded) {
        log("audio: cannot load %s (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->chunk = decoded;
    return m_effects.emplace(fullPath, std::move(chunk)).first->second.get();
}

bool SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    return loadEffect(path) != nullptr;
}

void SdlMixerAudioEngine::unloadEffect(const std::string& path) {
    auto found = m_effects.find(FileUtils::shared().fullPathForFilename(path));
    if (found == m_effects.end()) return;
    // Channels carrying this sound are halted before the erase below frees its samples.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_GetChunk(channel) == found->second->chunk) Mix_HaltChannel(channel);
    }
    m_effects.erase(found);
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& path) {
    Chunk* chunk = loadEffect(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk->chunk, 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel busy
    if (++m_lastEffectId == 0) ++m_lastEffectId;        // 0 means nothing played
    // Overwriting the entry retires the id of the channel's previous play: if play 1 ended on
    // channel 0 and play 2 reuses it, stopEffect(1) no longer matches and play 2 goes on.
    m_channelEffectIds[channel] = m_lastEffectId;
    return m_lastEffectId;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    // Unused channels hold 0, so 0 would match them all.
    if (id == 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_channelEffectIds[channel] == id) {
            Mix_HaltChannel(channel);
            m_channelEffectIds[channel] = 0;
        }
    }
}

void SdlMixerAudioEngine::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
}

int SdlMixerAudioEngine::playingEffectCount() const {
    // Paused effects are included, since SDL_mixer still counts their channels as playing.
    return Mix_Playing(-1);
}

}  // namespace engine
