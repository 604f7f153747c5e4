#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows; it fills the window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Whether this scene is a transition that has ended and hands the screen over to scene, which entered when
    // the transition began (the director then only tells scene that the transition has finished).
    virtual bool handsOverTo(const Scene* scene) const { return false; }
};

}  // namespace engine
