/*
 * Owns the process-wide audio backend in a single slot that shared() fills on demand, setShared()
 * replaces and end() empties.
 */
#include "engine/io/AudioEngine.h"

#include "engine/io/audio/NullAudioEngine.h"
#include "engine/io/audio/SdlMixerAudioEngine.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {
// A function-local static is built on first call, so it does not depend on initialisation order
// across source files.
std::unique_ptr<AudioEngine>& sharedSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace

AudioEngine& AudioEngine::shared() {
    auto& slot = sharedSlot();
    if (!slot) {
        slot = SdlMixerAudioEngine::open();
        if (!slot) slot = std::make_unique<NullAudioEngine>();
    }
    return *slot;
}

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    sharedSlot() = std::move(engine);
}

// References obtained from shared() earlier are invalid after this.
void AudioEngine::end() {
    sharedSlot().reset();
}

void AudioEngine::reportMissing(const std::string& path) {
    logMissingFile(m_missingReported, "sound", path);
}

}  // namespace engine
