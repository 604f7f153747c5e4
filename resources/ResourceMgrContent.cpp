// The resource manager's game content: frame effects, map data and label borders.
#include <json/json.h>
#include <cmath>

#include "engine/action/Animate.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "host/platform/GamePlatform.h"
#include "resources/ResourceMgr.h"
#include "util/JsonReader.h"

namespace {
// The document of a JSON data file, or null when the file is missing or does not parse.
Json::Value readJsonFile(const std::string& name) {
    std::string text = ResourceMgr::readFile(name);
    Json::Value root;
    // readFile gives the same empty text for a missing file and an empty one; both leave root
    // null.
    if (text.empty()) return root;
    parseJson(text, &root, nullptr, kLenientJson);
    return root;
}

// A map build reads map.config once a page: the parse is kept for as long as the file's text stays the same.
const Json::Value& mapConfig() {
    static std::string parsedText;
    static Json::Value parsed;
    std::string text = ResourceMgr::readFile("map.config");
    // Both statics start out empty and null, so a file missing from the first call on gives null
    // without a parse. Text that does not parse is remembered too, and is not tried again until it
    // changes. The returned reference is to the static itself, so a later call may replace what it
    // shows.
    if (text != parsedText) {
        parsed = Json::Value();
        if (!text.empty()) parseJson(text, &parsed, nullptr, kLenientJson);
        parsedText = std::move(text);
    }
    return parsed;
}
}  // namespace

Frames ResourceMgr::getFrameEffect(int effectId) {
    Frames effect;
    Json::Value root = readJsonFile("Frame_" + std::to_string(effectId) + ".json");
    // The object test comes first because JsonCpp does not allow a lookup by name on an array, a
    // string or a number.
    if (!root.isObject() || !root["interval"].isNumeric()) return effect;
    effect.interval = root["interval"].asFloat();
    // An integer scale is not taken: the files write the scale as a real number.
    if (const Json::Value& scale = root["scale"]; scale.type() == Json::realValue) effect.scale = scale.asFloat();
    const Json::Value& frames = root["frames"];
    // Without a picture list the interval and scale read so far are still returned.
    if (!frames.isArray()) return effect;
    for (const Json::Value& entry : frames) {
        // A bad entry is dropped on its own; the pictures around it keep their order.
        if (!entry.isObject() || !entry["name"].isString() || !entry["interval"].isNumeric()) continue;
        effect.frames.push_back({entry["name"].asString(), entry["interval"].asFloat()});
    }
    return effect;
}

engine::Animate* ResourceMgr::createFrameAnimation(const Frames& frames) {
    std::vector<engine::SpriteFrame*> pictures;
    for (const Frames::Entry& entry : frames.frames) {
        engine::Texture2D* texture = engine::TextureCache::shared()->addImage(entry.name);
        // A dropped picture shortens the animation: 5 entries at 0.1 s with one missing play for
        // 0.4 s, not 0.5 s.
        if (!texture) continue;  // the texture cache has logged the picture it could not load
        pictures.push_back(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(engine::Point(), texture->getContentSize())));
    }
    return engine::Animate::create(engine::Animation::createWithSpriteFrames(pictures, frames.interval));
}

std::vector<engine::Point> ResourceMgr::getMapPositions(int mapId) {
    std::vector<engine::Point> positions;
    const Json::Value& root = mapConfig();
    const Json::Value* list = nullptr;
    if (root.isObject()) {
        const std::string own = "map" + std::to_string(mapId);
        static const std::string first = "map1";
        list = root.find(own.data(), own.data() + own.size());
        // The first map stands in only when the map's own entry is absent or null. With no "map7",
        // map 7 gets the list of "map1"; a "map7" that is not an array gives no positions.
        if (!list || list->isNull()) list = root.find(first.data(), first.data() + first.size());
    }
    if (!list || !list->isArray()) return positions;
    for (const Json::Value& entry : *list) {
        if (!entry.isObject() || !entry["x"].isNumeric() || !entry["y"].isNumeric()) continue;
        positions.emplace_back(entry["x"].asFloat(), entry["y"].asFloat());
    }
    return positions;
}

std::string ResourceMgr::getMapImage(int mapId) {
    std::string name = "map_" + std::to_string(mapId) + ".png";
    return GamePlatform::isResourceFileExist(name.c_str()) ? name : "map_1.png";
}

engine::RenderTexture* ResourceMgr::createBorder(engine::Sprite* sprite, float width, const engine::Color3B& colour) {
    if (!sprite || !sprite->getTexture()) return nullptr;
    engine::Size texture = sprite->getTexture()->getContentSize();
    engine::Point anchor = sprite->getAnchorPoint();
    // Room for the circle on both sides: a 100 x 40 picture with width 3 needs 106 x 46. The casts
    // drop any fraction.
    auto* border = engine::RenderTexture::create(static_cast<int>(texture.width + 2 * width),
                                                 static_cast<int>(texture.height + 2 * width));
    if (!border) return nullptr;

    // The sprite itself serves as the stamp, so everything changed below is saved here and put
    // back before returning.
    engine::Point savedPosition = sprite->getPosition();
    engine::Color3B savedColour = sprite->getColor();
    bool savedVisible = sprite->isVisible();
    engine::BlendFunc savedBlend = sprite->getBlendFunc();
    sprite->setColor(colour);
    sprite->setVisible(true);
    sprite->setBlendFunc(engine::BlendFunc::Additive);  // source alpha, one

    // Where the sprite's anchor must lie for the picture to sit in the middle of the border
    // texture. For 100 x 40, width 3 and anchor (0.5, 0.5) that is (53, 23).
    engine::Point bottomLeft(texture.width * anchor.x + width, texture.height * anchor.y + width);
    // The distance from the picture's centre to its anchor, at the texture's own size. Anchor (0,
    // 0) on 100 x 40 gives (-50, -20), so subtracting it moves the border's position to the
    // picture's centre.
    engine::Point positionOffset(texture.width * anchor.x - texture.width * 0.5f,
                                 texture.height * anchor.y - texture.height * 0.5f);
    engine::Point position = savedPosition - positionOffset;

    // When begin fails nothing is stamped, yet the sprite is still restored and the border
    // returned.
    if (border->begin()) {
        for (int angle = 0; angle < 360; angle += 30) {
            // Degrees to radians. Angle 0 shifts the stamp by width in y and angle 90 by width in
            // x, so with the numbers above the centres are (53, 26) and (56, 23), and the stamps
            // just reach the texture's edges.
            float radians = angle * 0.017453292f;
            sprite->setPosition(static_cast<float>(bottomLeft.x + std::sin(radians) * width),
                                static_cast<float>(bottomLeft.y + std::cos(radians) * width));
            border->visitInto(sprite);
        }
        border->end();
    }

    sprite->setBlendFunc(savedBlend);
    sprite->setVisible(savedVisible);
    sprite->setColor(savedColour);
    sprite->setPosition(savedPosition);
    border->setPosition(position);
    return border;
}

engine::RenderTexture* ResourceMgr::addBorder(engine::Sprite* sprite, float width, const engine::Color3B& colour) {
    // The sprite is both the picture that is stamped and the parent of the border.
    return addBorder(sprite, sprite, width, colour);
}

engine::RenderTexture* ResourceMgr::addBorder(engine::Node* holder, engine::Sprite* picture, float width,
                                              const engine::Color3B& colour) {
    if (!holder) return nullptr;
    engine::RenderTexture* border = createBorder(picture, width, colour);
    if (!border) return nullptr;
    holder->addChild(border, -1);
    engine::Size box = holder->boundingBox().size;
    // This replaces the position set by createBorder, which was in the coordinates of the
    // picture's parent; a child of holder is placed relative to holder.
    border->setPosition(box.width / 2, box.height / 2);
    return border;
}
