#include "host/AppHost.h"

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/AudioEngine.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptEngine.h"
#include "host/KeyPadDelegate.h"
#include "host/ScriptHost.h"
#include "host/StartGuard.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/OverlayFileUtils.h"
#include "host/platform/Statistics.h"
#include "resources/ResourceMgr.h"
#include "resources/UrlTransfer.h"
#include "screens/MessageLayer.h"
#include "screens/PurchaseFlow.h"
#include "screens/StorageNotice.h"
#include "store/DatabaseDao.h"
#include "toolkit/BorderLabel.h"
#include "util/InternationalUtil.h"
#include "util/TypeUtil.h"

AppHost::~AppHost() {
    StartGuard::clear();  // a host that shuts down in order had a start that ended well
    if (m_keyPad) m_keyPad->uninstall();
    engine::AudioEngine::end();
}

bool AppHost::applicationDidFinishLaunching() {
    OSLib::UrlTransfer::resumeAll();  // after a host that shut down in this process
    engine::Director* director = engine::Director::shared();
    director->setOpenGLView(engine::GLView::shared());

    const engine::Size design = designSizeFor(director->getWinSizeInPixels());
    director->getOpenGLView()->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);

    OverlayFileUtils& files = OverlayFileUtils::shared();
    files.setPreloadResourceDirectory(GamePlatform::getDataPath());
    // A picture that does not decode is given up, but never one of the player's own files.
    files.setKeptFiles(&StartGuard::isKept);
    // Before any text, picture or sound of the data directory is read: a download that ends every start is moved
    // aside here.
    StartGuard::begin(files.getPreloadResourceDirectory());
    InternationalUtil::setLanguageSource(&GamePlatform::getSystemLanguage);
    ResourceMgr::init();
    StorageNotice::install();
    // Deriving the store's key takes a while on purpose; the Lua set-up and the first scene need no store, so the
    // store opens beside them (or since tova_host_prepare, beside the window too) and the first store call waits.
    if (!DatabaseDao::isOpening()) DatabaseDao::initdbInBackground();
    TypeUtil::init();
    GamePlatform::lockScreen(true);
    director->setAnimationInterval(0.016666666666666666);
    m_keyPad = KeyPadDelegate::install();

    startScripts();
    Statistics::initStatistics();
    return true;
}

void AppHost::startScripts() {
    engine::LuaEngine* lua = ScriptHost::createEngine();
    ResourceMgr::copyResource();
    ScriptHost::runEntryScript(*lua);
    StartGuard::scheduleClear();
}

void AppHost::reloadScripts() {
    closeScripts();
    // Texts, pictures, frames, fonts and sounds are read again from the files as they are now.
    ResourceMgr::init();
    engine::TextureCache::shared()->removeAllTextures();
    engine::SpriteFrameCache::shared()->removeSpriteFrames();
    engine::TextRenderer::purge();
    engine::AudioEngine::end();
    startScripts();
}

void AppHost::closeScripts() {
    // The scene ends first: its exit and clean-up handlers still need the state.
    engine::Director::shared()->purge();
    BorderLabel::purgeOutlines();  // drawn with the fonts of this run
    engine::NotificationCenter::shared()->removeAllScriptObservers();
    engine::ScriptEngineManager::setCurrent(nullptr);
    engine::LuaEngine::destroyDefault();
}

engine::Size AppHost::designSizeFor(const engine::Size& frame) {
    const bool tall = frame.width == 640.0f && frame.height == 1136.0f;  // exactly, as the phones report it
    return engine::Size(640, tall ? 1136 : 960);
}

void AppHost::applicationDidEnterBackground() {
    engine::Director::shared()->stopAnimation();
    ResourceMgr::pauseBackgroundMusic();
}

void AppHost::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::shared();
    director->startAnimation();
    ResourceMgr::resumeBackgroundMusic();
    PurchaseFlow::hostResumed();

    // The indicator may have missed messages while the app was away, so it is rebuilt.
    engine::Scene* scene = director->getRunningScene();
    if (!scene || scene->getTag() != kSocialSceneTag) return;
    engine::Node* indicator = scene->getChildByTag(kMessageLayerTag);
    if (!indicator) return;
    scene->removeChild(indicator, true);
    MessageLayer::create(scene);
}
