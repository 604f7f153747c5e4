// The resource update of the loading screen: it starts the update's workers, polls them and shows their progress
// and failures. The workers report into the update object, never into the screen.
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/GlobalConfig.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceUpdate.h"
#include "screens/LoadingLayer.h"
#include "toolkit/ProgressSprite.h"

namespace {
constexpr float kListingCheckSeconds = 0.1f;
constexpr float kProgressCheckSeconds = 0.2f;
constexpr int kCapBeforeDone = 95;
// A returning player has files to play on: a resource server that does not answer holds the start no longer.
constexpr long kReturningListingSeconds = 15;

// Where the packaged assets are found, as the file utilities look for them.
std::vector<std::string> packagedFolders() {
    const engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<std::string> folders;
    for (const std::string& path : files.getSearchPaths())
        folders.push_back(!path.empty() && path[0] == '/' ? path : files.getAssetsRoot() + path);
    return folders;
}
}  // namespace

void LoadingLayer::checkResource() {
    startUpdate(false);
}

void LoadingLayer::loadResource() {
    startUpdate(true);
}

void LoadingLayer::startUpdate(bool reportFailures) {
    if (m_update) return;  // one update per screen
    m_reportListFailures = reportFailures;
    m_update = ResourceUpdate::create(GlobalConfig::getResourceRoot(), GamePlatform::getAppChannel(),
                                      GamePlatform::getDataPath());
    m_update->setPackagedFolders(packagedFolders());
    if (!reportFailures) m_update->setListingLimit(kReturningListingSeconds);
    m_update->startListing();
    schedule(schedule_selector(LoadingLayer::checkResourceList), kListingCheckSeconds);
}

void LoadingLayer::checkResourceList(float) {
    const ResourceUpdate::Listing listing = m_update->listing();
    if (listing == ResourceUpdate::Listing::Running) return;
    unschedule(schedule_selector(LoadingLayer::checkResourceList));
    if (listing != ResourceUpdate::Listing::Ready) {
        listingFailed();
    } else if (m_update->pendingFiles().empty()) {
        m_resourcesBusy = false;
    } else {
        startLoadingResource();
    }
}

// A returning player goes on with the files at hand; on the first run the player is told, and closing the
// dialog ends the working state.
void LoadingLayer::listingFailed() {
    if (m_reportListFailures) {
        showNetworkError("network_error_3");
    } else {
        m_resourcesBusy = false;
    }
}

void LoadingLayer::startLoadingResource() {
    m_status->setString(ResourceMgr::getText("lbl_init_info"));
    if (m_progress) m_progress->setVisible(true);
    m_indicator->setVisible(false);
    schedule(schedule_selector(LoadingLayer::checkResourceProgress), kProgressCheckSeconds);
    m_update->startDownload();
}

void LoadingLayer::checkResourceProgress(float) {
    const bool done = m_update->downloadDone();
    const bool failed = m_update->downloadFailed();
    if ((done && m_loginFinished) || failed) unschedule(schedule_selector(LoadingLayer::checkResourceProgress));
    // Read on this thread only, so it is rebuilt here; the downloaded catalogue replaces the packaged one (also
    // when another file failed: it may have come all the same).
    if (done && !m_catalogueReloaded) {
        m_catalogueReloaded = true;
        ResourceMgr::init();
    }
    if (!m_progress) {
        if (done && !failed && m_loginFinished) dismiss();
        if (failed) showUpdateFailure();
        return;
    }
    if (done && !failed && m_loginFinished) {
        m_progress->setValue(100);
    } else if (failed) {
        showUpdateFailure();
        return;
    } else {
        // Finished files and the bytes of the one in flight, so one large file moves the bar too; never back.
        const int value = m_update->progressBase() * 100 + m_update->progressPercent();
        const int shown = value < kCapBeforeDone ? value : kCapBeforeDone;
        if (shown > m_progress->getValue()) m_progress->setValue(shown);
    }
    m_progress->updateLabel();
}
