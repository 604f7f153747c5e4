#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture (pixels, origin top-left) that a sprite can show.
class SpriteFrame : public Object {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The picture of that name through the texture cache; rect zero means the whole picture. Null when the
    // picture does not load.
    static SpriteFrame* create(const std::string& filename, const Rect& rect = Rect());
    bool init(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    const Size& getOriginalSize() const { return m_rect.size; }

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
};

}  // namespace engine
