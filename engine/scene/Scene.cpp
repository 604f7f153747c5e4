/*
 * Creates a node the size of the director's window, its centre anchor ignored when it is
 * positioned.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::shared()->getWinSize());
    return true;
}

}  // namespace engine
