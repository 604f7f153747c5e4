#pragma once
#include <map>
#include <string>

#include "engine/base/Object.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Sprite frames by name. A name that was never added but names a picture gives a frame of the whole picture,
// which is then kept under that name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* shared();
    static void purgeShared();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    std::map<std::string, Ref<SpriteFrame>> m_frames;
};

}  // namespace engine
