#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Renderer;

// An off-screen picture that nodes are drawn into, shown by its sprite (a child, centred on the node: the node's
// position is the picture's centre). Drawing goes through the director's renderer:
//   rt->begin(); rt->visitInto(node); ... rt->end();
// visitInto draws a node in its parent's space, so a node already on screen lands where its position says.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    // One that shows a render target drawn before (another render texture's, kept for reuse).
    static RenderTexture* createWithTarget(Texture2D* target);
    bool init(int width, int height);
    bool initWithTarget(Texture2D* target);

    // False when there is no renderer to draw with.
    bool begin();
    bool beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Between begin and end: node->visit as if its parent were the render texture's picture space.
    void visitInto(Node* node);

    Sprite* getSprite() const { return m_sprite.get(); }
    Texture2D* getTexture() const { return m_texture.get(); }
    // Straight RGBA, top row first.
    bool readPixels(std::vector<uint8_t>& rgba);
    // A PNG at path; a relative path is under FileUtils' writable path.
    bool saveToFile(const std::string& path);

private:
    Ref<Texture2D> m_texture;
    Ref<Sprite> m_sprite;
    Renderer* m_renderer = nullptr;  // between begin and end
};

}  // namespace engine
