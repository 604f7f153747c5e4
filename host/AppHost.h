#pragma once
#include "engine/core/Application.h"

// The game's application delegate. Its launch hook brings the whole host up in a fixed order and starts
// "Home.lua"; the two other hooks pause and resume the game around the background.
class AppHost : public engine::Application {
public:
    AppHost() = default;
    ~AppHost() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The running scene with this tag carries the social message indicator as its child of kMessageLayerTag.
    static constexpr int kSocialSceneTag = 100;
    static constexpr int kMessageLayerTag = 2000;
};
