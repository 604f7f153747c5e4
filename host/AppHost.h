#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/core/Application.h"
#include "host/KeyPadDelegate.h"

// The game's application delegate. Its launch hook brings the whole host up in a fixed order and starts
// "Home.lua"; the two other hooks pause and resume the game around the background.
class AppHost : public engine::Application {
public:
    AppHost() = default;
    ~AppHost() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The desktop player's live reload: the scene and the script state close, the caches that hold file contents
    // are emptied, and the script part of the launch runs again. Everything else (the view, the store, the back
    // key) stays as launched.
    void reloadScripts();
    // Ends every scene and closes the Lua state (reload, shutdown).
    static void closeScripts();

    // The design resolution the launch sets for a frame: only exactly 640x1136 gets the tall design.
    static engine::Size designSizeFor(const engine::Size& frame);

    // The running scene with this tag carries the social message indicator as its child of kMessageLayerTag.
    static constexpr int kSocialSceneTag = 100;
    static constexpr int kMessageLayerTag = 2000;  // MessageLayer::kTag

private:
    // From the Lua state to "Home.lua": the launch steps that a reload runs again.
    void startScripts();

    // The back key's listener from launch until the host goes.
    engine::Ref<KeyPadDelegate> m_keyPad;
};
