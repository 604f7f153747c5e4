#pragma once
#include <string>

#include "engine/base/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

// A textured rectangle: a texture, the rectangle of it shown (pixels, origin top-left), flips, colour, opacity and
// a blend function. Its content size is the rectangle's size. Sprites need no batch node: consecutive sprites of
// one texture and blend function go out in one draw call.
//
// Colours: every texture holds premultiplied alpha, so the quad's colour is premultiplied by the opacity too.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the picture does not load (the texture cache logs its name the first time).
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Keeps the rectangle unless the sprite had none, in which case it shows the whole texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }
    // Sets the rectangle shown and the content size to its size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame of what the sprite shows now (autoreleased).
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    bool isFlipX() const { return m_flipX; }
    void setFlipY(bool flip);
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    // The quad in the sprite's own space (positions in content units, colours premultiplied).
    const Quad& getQuad() const { return m_quad; }

    void draw(Renderer* renderer) override;

protected:
    void updateQuadGeometry();
    void updateQuadColor();
    // The colour the quad shows (a text field shows its placeholder in another colour).
    virtual Color3B displayedColor() const { return m_color; }

    Ref<Texture2D> m_texture;
    Rect m_rect;
    bool m_hasRect = false;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::AlphaPremultiplied;
    Quad m_quad;
};

}  // namespace engine
