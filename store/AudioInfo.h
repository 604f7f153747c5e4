#pragma once
#include <cstdint>

#include "engine/base/Object.h"

// The sound settings: a single row whose aid is always 1.
// A value object: the store hands out copies and takes records by value; the first field is the identity.
class AudioInfo : public engine::Object {
public:
    static AudioInfo* create();

    int32_t getAid() const { return m_aid; }
    void setAid(int32_t aid) { m_aid = aid; }
    bool getSound() const { return m_sound; }
    void setSound(bool sound) { m_sound = sound; }
    bool getMusic() const { return m_music; }
    void setMusic(bool music) { m_music = music; }

private:
    int32_t m_aid = 0;
    bool m_sound = false;
    bool m_music = false;
};
