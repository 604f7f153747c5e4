#pragma once
#include <string>

namespace engine {
class Sprite;
}

// A sprite of the picture, or an empty sprite when the picture does not load (the texture cache has logged it):
// a missing asset costs the screen its picture, not the screen. Null only when the engine cannot make a sprite.
engine::Sprite* pictureOrBlank(const std::string& file);
