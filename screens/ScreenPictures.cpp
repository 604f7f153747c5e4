#include "screens/ScreenPictures.h"

#include "engine/scene/Sprite.h"

engine::Sprite* pictureOrBlank(const std::string& file) {
    if (engine::Sprite* picture = engine::Sprite::create(file)) return picture;
    return engine::Sprite::create();
}
