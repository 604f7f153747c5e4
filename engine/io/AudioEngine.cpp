/*
 * Keeps one audio backend in a slot that is filled on first use and can be replaced or emptied.
 * Backends read sounds through a helper that checks the header before handing over the bytes. A
 * refused copy may be discarded, and the same path is then read once more.
 */
#include "engine/io/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/audio/NullAudioEngine.h"
#include "engine/io/audio/SdlMixerAudioEngine.h"
#include "engine/script/MissingFile.h"

namespace engine {

namespace {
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
    // Destroys the engine held before, so references to it from shared() end here; after a null
    // engine the next shared() chooses a backend again.
    sharedSlot() = std::move(engine);
}

void AudioEngine::end() {
    sharedSlot().reset();
}

void AudioEngine::reportMissing(const std::string& path) {
    logMissingFile(m_missingReported, "sound", path);
}

std::optional<std::string> AudioEngine::readSound(const std::string& fullPath, const std::string& asked,
                                                  SoundCheck::Format* format) {
    FileUtils& files = FileUtils::shared();
    std::string why;
    // A data-directory copy whose header is unsound is given up, so that the packaged sound of its name plays.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto bytes = files.getFileData(fullPath, "rb");
        if (!bytes) {
            // On the second pass why already holds the refusal of the discarded copy, which is
            // logged below instead.
            if (attempt == 0) reportMissing(asked);
            break;
        }
        const SoundCheck::Format found = SoundCheck::check(*bytes, &why);
        if (found != SoundCheck::Format::Unknown) {
            if (format) *format = found;
            return bytes;
        }
        if (!files.discardUnreadable(fullPath, why)) break;
    }
    // why is still empty when the first read failed.
    if (!why.empty() && m_missingReported.insert(asked).second) log("sound %s refused: %s", asked.c_str(), why.c_str());
    return std::nullopt;
}

}  // namespace engine
