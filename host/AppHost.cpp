#include "host/AppHost.h"

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "host/GamePlatform.h"
#include "host/LaunchStubs.h"
#include "host/OverlayFileUtils.h"
#include "host/ScriptHost.h"
#include "host/Statistics.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"
#include "util/InternationalUtil.h"
#include "util/TypeUtil.h"

AppHost::~AppHost() {
    engine::AudioEngine::end();
}

bool AppHost::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::shared();
    director->setOpenGLView(engine::GLView::shared());

    // Only a frame of exactly 640x1136 gets the tall design; every other frame is shown as 640x960.
    const engine::Size frame = director->getWinSizeInPixels();
    const bool tall = frame.width == 640.0f && frame.height == 1136.0f;
    director->getOpenGLView()->setDesignResolutionSize(640, tall ? 1136 : 960, engine::ResolutionPolicy::ShowAll);

    OverlayFileUtils::shared().setPreloadResourceDirectory(GamePlatform::getDataPath());
    InternationalUtil::setLanguageSource(&GamePlatform::getSystemLanguage);
    ResourceMgr::init();
    DatabaseDao::initdb();
    TypeUtil::init();
    GamePlatform::lockScreen(true);
    director->setAnimationInterval(0.016666666666666666);
    launch_stub::KeyPadDelegate_install();

    engine::LuaEngine* lua = ScriptHost::createEngine();
    ResourceMgr::copyResource();
    ScriptHost::runEntryScript(*lua);
    Statistics::initStatistics();
    return true;
}

void AppHost::applicationDidEnterBackground() {
    engine::Director::shared()->stopAnimation();
    ResourceMgr::pauseBackgroundMusic();
}

void AppHost::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::shared();
    director->startAnimation();
    ResourceMgr::resumeBackgroundMusic();

    // The indicator may have missed messages while the app was away, so it is rebuilt.
    engine::Scene* scene = director->getRunningScene();
    if (!scene || scene->getTag() != kSocialSceneTag) return;
    engine::Node* indicator = scene->getChildByTag(kMessageLayerTag);
    if (!indicator) return;
    scene->removeChild(indicator, true);
    launch_stub::MessageLayer_create(scene);
}
