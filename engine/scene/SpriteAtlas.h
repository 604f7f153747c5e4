#pragma once
#include <map>

#include "engine/base/Object.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite;

// One texture that several sprites' pictures share, so that a screen of small pictures (a map's figures and their
// friends' pictures) draws in one batch rather than one a picture. A sprite moved onto it shows the same pixels: each
// picture sits with a one-texel border repeating its edge, which is what its own texture's clamped edge gave the
// filter. The page keeps its pixels (it is made here, from no file); a picture that no longer fits is left on its own
// texture. It holds the pictures it took, so that an atlas kept across screens places each once: a sprite of the same
// picture later costs no copy (nor a decode of a picture that let its pixels go).
class SpriteAtlas : public Object {
public:
    static SpriteAtlas* create(int width, int height);
    bool init(int width, int height);

    // Moves the sprite onto the page when it shows the whole of a linear-filtered RGBA picture that fits (the same
    // picture is placed once and shared); false, and the sprite left as it was, otherwise.
    bool adopt(Sprite* sprite);
    Texture2D* getTexture() const { return m_page.get(); }
    size_t pictures() const { return m_places.size(); }

private:
    // Room for width × height (border included) on the shelves; false when full.
    bool reserve(int width, int height, int& x, int& y);

    struct Place {
        Ref<Texture2D> picture;  // held, so that the key never stands for another picture
        Rect rect;               // without its border
    };
    Ref<Texture2D> m_page;
    std::map<const Texture2D*, Place> m_places;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
};

}  // namespace engine
