#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

// A sprite of the picture, or an empty sprite when the picture does not load (the texture cache has logged it):
// a missing asset costs the screen its picture, not the screen. Null only when the engine cannot make a sprite.
engine::Sprite* pictureOrBlank(const std::string& file);

// The turning waiting indicator ("anim_loading.png", a turn every 2 s) that screens show while something loads.
engine::Sprite* waitingIndicator();

// A sprite of the picture, or a plain rectangle of that size and colour when the picture does not load: for the
// parts of a dialog that must stay visible (its panel), whatever the game folder holds.
engine::Sprite* pictureOrPlain(const std::string& file, const engine::Size& size, const engine::Color3B& colour);

// Gives a button whose normal picture did not load plain rectangles for its normal and selected states, so that
// it can still be seen and pressed. A button with its picture is left as it is.
void plainWhenMissing(engine::MenuItemSprite* item);
