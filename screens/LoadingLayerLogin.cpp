// The login of the loading screen: the request built from the store, the answer written into it, and the version
// dialog of an answer that asks for a newer client.
#include <cstdio>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/PushSetup.h"
#include "host/platform/Statistics.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/LoginStore.h"
#include "protocol/RequestValues.h"
#include "screens/LoadingLayer.h"
#include "screens/MessageDlg.h"
#include "store/DatabaseDao.h"
#include "store/StoreTrouble.h"
#include "store/db/Exception.h"

namespace {
constexpr int kOutdatedClient = 102;
}  // namespace

void LoadingLayer::doReq() {
    StoreTrouble::guard("reading the profiles",
                        [&] { m_profileCount = static_cast<int>(DatabaseDao::getUserInfos()->count()); });
    m_firstRun = m_profileCount == 0;
    if (m_firstRun) {
        StoreTrouble::guard("storing the sound switches", [] { DatabaseDao::initAudioData(true, true); });
        loadResource();
    } else {
        checkResource();
    }
    doRequest();
}

void LoadingLayer::doRequest() {
    LoginRequest request;
    StoreTrouble::guard("reading the player for the login", [&] { RequestValues::fillLogin(request); });
    if (m_profileCount > 0) DatabaseDao::setUserId(request.role.id);  // the first stored profile plays
    HttpClient* client = HttpClient::create("login");
    client->setCallBackFun(this, &LoadingLayer::callBackFun);
    client->send(request);
}

void LoadingLayer::callBackFun(engine::Object* response) {
    if (auto* answer = dynamic_cast<LoginResponse*>(response)) {
        if (answer->code == kOutdatedClient) {
            m_downloadUrl = answer->downloadUrl;
            // A network error dialog closed earlier may have shown the start buttons: they go again.
            m_outdated = true;
            m_startMenu->setVisible(false);
            showVersionDialog();
            return;  // the screen stays until the player leaves
        }
        // A store that fails to write leaves the game with what it held; the start goes on.
        try {
            LoginStore::storeCatalogues(*answer);
            if (answer->success) {
                LoginStore::storePlayer(*answer, m_firstRun);
                initBaiduPush();
                Statistics::setUserId(static_cast<long>(answer->role.id), answer->role.gender, 0,
                                      GamePlatform::getAppChannel());
            }
        } catch (const db::Exception& error) {
            StoreTrouble::report("storing the login answer", error);
        }
    }
    m_loginFinished = true;
}

void LoadingLayer::showVersionDialog() {
    m_waitingDialogs.push_back({true, nullptr});
    showNextDialog();
}

// At once: the version is too old to play, and nothing is left to save.
void LoadingLayer::exitApp(engine::Object*) {
    std::fflush(nullptr);
    std::_Exit(0);
}

void LoadingLayer::openUrl(engine::Object*) {
    if (!m_downloadUrl.empty()) GamePlatform::openURL(m_downloadUrl, false);
}
