/*
 * Makes sprites that stand in for pictures that do not load, so that screens can go on building
 * their layout. The fallbacks come in two kinds: an empty sprite where the picture is decoration,
 * and a coloured rectangle from plainRectangle where the player must still see or press something.
 */
#include "screens/ScreenPictures.h"

#include "engine/action/Action.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
// The sample game's button size, so that a dialog without pictures keeps its layout.
const engine::Size kPlainButtonSize(200, 76);
const engine::Color3B kPlainButtonColour(128, 134, 150);
const engine::Color3B kPlainButtonPressedColour(92, 98, 112);

engine::Sprite* plainRectangle(const engine::Size& size, const engine::Color3B& colour) {
    engine::Sprite* plain = engine::Sprite::create();
    if (!plain) return nullptr;
    // An empty sprite has no picture to take a size from, so the rectangle is set by hand.
    plain->setTextureRect(engine::Rect(engine::Point(), size));
    plain->setColor(colour);
    return plain;
}
}  // namespace

engine::Sprite* pictureOrBlank(const std::string& file) {
    if (engine::Sprite* picture = engine::Sprite::create(file)) return picture;
    return engine::Sprite::create();
}

engine::Sprite* waitingIndicator() {
    engine::Sprite* indicator = pictureOrBlank("anim_loading.png");
    if (indicator) indicator->runAction(engine::RepeatForever::create(engine::RotateBy::create(2, 360)));
    return indicator;
}

engine::Sprite* pictureOrPlain(const std::string& file, const engine::Size& size, const engine::Color3B& colour) {
    if (engine::Sprite* picture = engine::Sprite::create(file)) return picture;
    return plainRectangle(size, colour);
}

void plainWhenMissing(engine::MenuItemSprite* item) {
    // The normal image decides for both states: when it is missing, the selected one is replaced
    // too, even if it loaded.
    if (!item || item->getNormalImage()) return;
    item->setNormalImage(plainRectangle(kPlainButtonSize, kPlainButtonColour));
    item->setSelectedImage(plainRectangle(kPlainButtonSize, kPlainButtonPressedColour));
}
