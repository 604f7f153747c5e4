/*
 * Keeps one shared map from names to frames, created on first use; purgeShared destroys it, and
 * the next shared call starts an empty one.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<SpriteFrameCache> g_frameCache;
}

SpriteFrameCache* SpriteFrameCache::shared() {
    if (!g_frameCache) g_frameCache = std::make_unique<SpriteFrameCache>();
    return g_frameCache.get();
}

void SpriteFrameCache::purgeShared() {
    g_frameCache.reset();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Replaces the frame already under that name; null leaves it untouched.
    if (frame) m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it != m_frames.end()) return it->second.get();
    SpriteFrame* frame = SpriteFrame::create(name);
    // Failures are not stored, so the next lookup tries to load again.
    if (frame) m_frames.emplace(name, frame);
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
}

}  // namespace engine
