// SDL_mixer's functions the engine calls, opened late (LateLibrary.h). Without the library, opening the audio fails
// and the engine runs silent, as it does without a sound device.
#include <SDL.h>
#include <SDL_mixer.h>

#include "player/LateLibrary.h"

// Every forwarder has its own static pointer, filled on its first call, which may have to wait
// while the library opens. The name is used twice: for the type declared in SDL_mixer.h and, as a
// string, for the lookup.
#define LATE_MIXER(name) static const auto real = lateMixer().function<decltype(&::name)>(#name)

namespace {
// A load that does not happen still owns its source, as the library's would.
void releaseSource(SDL_RWops* source, int freeSource) {
    // With freeSource 0 the stream stays the caller's, who closes it.
    if (source && freeSource) SDL_RWclose(source);
}
}  // namespace

extern "C" {
int Mix_Init(int flags) {
    LATE_MIXER(Mix_Init);
    // The result is the set of format flags that are ready, so 0 says none is.
    return real ? real(flags) : 0;
}
void Mix_Quit() {
    LATE_MIXER(Mix_Quit);
    if (real) real();
}
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    LATE_MIXER(Mix_OpenAudio);
    if (real) return real(frequency, format, channels, chunkSize);
    // SDL_GetError then tells why the library did not open. The text is ready by now, since the
    // lookup above has run load().
    SDL_SetError("%s: %s", lateMixer().soname(), lateMixer().error().c_str());
    return -1;
}
void Mix_CloseAudio() {
    LATE_MIXER(Mix_CloseAudio);
    if (real) real();
}
int Mix_AllocateChannels(int channels) {
    LATE_MIXER(Mix_AllocateChannels);
    return real ? real(channels) : 0;
}
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    LATE_MIXER(Mix_LoadWAV_RW);
    // The library takes over the source here, even if its load fails; releasing it again would
    // close it twice.
    if (real) return real(source, freeSource);
    releaseSource(source, freeSource);
    return nullptr;
}
Mix_Music* Mix_LoadMUSType_RW(SDL_RWops* source, Mix_MusicType type, int freeSource) {
    LATE_MIXER(Mix_LoadMUSType_RW);
    if (real) return real(source, type, freeSource);
    releaseSource(source, freeSource);
    return nullptr;
}
void Mix_FreeChunk(Mix_Chunk* chunk) {
    LATE_MIXER(Mix_FreeChunk);
    // Without the library no load returned a chunk, so there is nothing to free.
    if (real) real(chunk);
}
void Mix_FreeMusic(Mix_Music* music) {
    LATE_MIXER(Mix_FreeMusic);
    if (real) real(music);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    LATE_MIXER(Mix_PlayChannel);
    // SDL_mixer returns the channel used, and channel 0 is a valid one, so failure has to be -1.
    return real ? real(channel, chunk, loops) : -1;
}
int Mix_PlayMusic(Mix_Music* music, int loops) {
    LATE_MIXER(Mix_PlayMusic);
    return real ? real(music, loops) : -1;
}
int Mix_HaltChannel(int channel) {
    LATE_MIXER(Mix_HaltChannel);
    // 0 is the success value: with no library nothing plays, so the halt counts as done.
    return real ? real(channel) : 0;
}
int Mix_HaltMusic() {
    LATE_MIXER(Mix_HaltMusic);
    return real ? real() : 0;
}
void Mix_Pause(int channel) {
    LATE_MIXER(Mix_Pause);
    if (real) real(channel);
}
void Mix_Resume(int channel) {
    LATE_MIXER(Mix_Resume);
    if (real) real(channel);
}
void Mix_PauseMusic() {
    LATE_MIXER(Mix_PauseMusic);
    if (real) real();
}
void Mix_ResumeMusic() {
    LATE_MIXER(Mix_ResumeMusic);
    if (real) real();
}
int Mix_PausedMusic() {
    LATE_MIXER(Mix_PausedMusic);
    return real ? real() : 0;
}
int Mix_Playing(int channel) {
    LATE_MIXER(Mix_Playing);
    // 0 means nothing is playing, so a caller that waits for a sound to end does not wait forever.
    return real ? real(channel) : 0;
}
int Mix_PlayingMusic() {
    LATE_MIXER(Mix_PlayingMusic);
    return real ? real() : 0;
}
Mix_Chunk* Mix_GetChunk(int channel) {
    LATE_MIXER(Mix_GetChunk);
    return real ? real(channel) : nullptr;
}
}  // extern "C"
