// The resource manager's music and sound effects, gated by the player's switches in the store.
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"
#include "store/StoreTrouble.h"

namespace {
engine::AudioEngine& audio() {
    return engine::AudioEngine::shared();
}

enum class Switch { Sound, Music };

// Stores one switch. Without a settings row, the row is created with the other switch on. A store that cannot
// write keeps the switch for this run only: the sound still follows the tap.
void storeSwitch(Switch which, bool on) {
    StoreTrouble::guard("storing a sound switch", [&] {
        AudioInfo* settings = DatabaseDao::getAudioInfo();
        if (!settings) {
            DatabaseDao::initAudioData(which == Switch::Sound ? on : true, which == Switch::Music ? on : true);
            return;
        }
        AudioInfo changed = *settings;
        if (which == Switch::Sound) changed.setSound(on);
        else changed.setMusic(on);
        DatabaseDao::setAudioInfo(changed);
    });
}
}  // namespace

bool ResourceMgr::playBackgroundMusic(const std::string& file) {
    // This asks for the stored switch, not whether the engine is playing, so music can start from
    // silence.
    if (!DatabaseDao::musicIsPlaying()) return false;
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic(file, true);
    return true;
}

bool ResourceMgr::stopBackgroundMusic() {
    storeSwitch(Switch::Music, false);
    // Not guarded by the switch, which is off by now: a guarded call such as pauseBackgroundMusic
    // would do nothing here.
    audio().stopBackgroundMusic();
    return true;
}

void ResourceMgr::playMusic() {
    // Has to come before playBackgroundMusic, which refuses to start while the switch is off.
    storeSwitch(Switch::Music, true);
}

void ResourceMgr::pauseBackgroundMusic() {
    if (DatabaseDao::musicIsPlaying()) audio().pauseBackgroundMusic();
}

void ResourceMgr::resumeBackgroundMusic() {
    if (DatabaseDao::musicIsPlaying()) audio().resumeBackgroundMusic();
}

bool ResourceMgr::playSound(const char* file) {
    // Null is tested first, before file is turned into a path.
    if (!file || !DatabaseDao::soundIsPlaying()) return false;
    std::string path = engine::FileUtils::shared().fullPathForFilename(file);
    audio().preloadEffect(path);
    audio().playEffect(path);
    return true;
}

bool ResourceMgr::playAllSound() {
    storeSwitch(Switch::Sound, true);
    audio().resumeAllEffects();
    return true;
}

bool ResourceMgr::stopSound() {
    storeSwitch(Switch::Sound, false);
    audio().stopAllEffects();
    return true;
}

void ResourceMgr::pauseAllEffects() {
    // Pausing and resuming leave the stored switch unchanged, unlike stopSound and playAllSound.
    if (DatabaseDao::soundIsPlaying()) audio().pauseAllEffects();
}

void ResourceMgr::resumeAllEffects() {
    if (DatabaseDao::soundIsPlaying()) audio().resumeAllEffects();
}
