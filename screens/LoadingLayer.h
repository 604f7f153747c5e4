#pragma once
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine
class MessageDlg;
class ProgressSprite;
class ResourceUpdate;

// The first screen: the title picture with its opening animation, then, side by side, the resource update and the
// login; a turning indicator or a download bar while they run, and the two start buttons once both are over. The
// buttons call the script functions given at creation. The screen also shows the dialogs of that work: the
// network error dialogs of the update and the version dialog of the login.
//
// The screen lives in three files: this one's .cpp (the screen), LoadingLayerResources.cpp (the update) and
// LoadingLayerLogin.cpp (the login and its version dialog).
class LoadingLayer : public engine::Layer {
public:
    // handler1, handler2: script handler ids of the two start buttons (0: none); the buttons own them. Dialogs go
    // into parent. The caller adds the screen to its scene.
    static LoadingLayer* create(engine::Node* parent, int handler1, int handler2);
    using engine::Layer::init;
    bool init(engine::Node* parent, int handler1, int handler2);
    ~LoadingLayer() override;
    void onEnter() override;
    void onExit() override;

    // The done state: the start buttons in place of the indicator, the bar and the status text. Idempotent. Never
    // while the login's answer says this version is too old to play: then the version dialog's choices are the
    // only ways on.
    void dismiss();
    void stopListener();
    void checkDismiss(float dt);

    // Starts the resource work and the login; runs when the opening animation ends.
    void doReq();
    void doRequest();
    void callBackFun(engine::Object* response);
    void exitApp(engine::Object* sender);
    void openUrl(engine::Object* sender);

    void checkResource();
    void loadResource();
    void startLoadingResource();
    void checkResourceList(float dt);
    void checkResourceProgress(float dt);

    engine::Sprite* getTitlePicture() const { return m_title; }
    engine::Sprite* getLoadingIndicator() const { return m_indicator; }
    engine::Label* getStatusLabel() const { return m_status; }
    engine::Menu* getStartMenu() const { return m_startMenu; }
    ProgressSprite* getProgressBar() const { return m_progress; }
    bool isResourcesBusy() const { return m_resourcesBusy; }
    bool isLoginFinished() const { return m_loginFinished; }
    bool isOutdated() const { return m_outdated; }
    bool isFirstRun() const { return m_firstRun; }
    const std::string& getDownloadAddress() const { return m_downloadUrl; }
    // The update in progress (null before doReq); its workers keep it while they run.
    const std::shared_ptr<ResourceUpdate>& getResourceUpdate() const { return m_update; }

private:
    void buildScreen();
    void buildStage();
    void buildFooter();
    void runOpeningAnimation();
    // The frame every dialog of this screen shares: the small panel in the parent node, shown, offsets cleared;
    // its content is a picture holding catalogue texts at the given heights (wrapped at the picture's inner width
    // when wrap is set).
    MessageDlg* openDialog();
    static engine::Sprite* dialogContent(std::initializer_list<std::pair<const char*, float>> lines,
                                         bool wrap = false);
    // The screen shows one dialog at a time: one asked for while another is open waits until that one closes.
    void showNetworkError(const char* secondLine, const char* firstLine = "network_error");
    // The failed download's dialog: its first line says whether content did not match md5.xml or the network failed.
    void showUpdateFailure();
    void showVersionDialog();
    void showNextDialog();
    void dialogClosed();
    // Starts the listing of the update; failures raise the error dialog when reportFailures.
    void startUpdate(bool reportFailures);
    void listingFailed();

    int m_handler1 = 0;  // owned by the first start button once it exists
    int m_handler2 = 0;
    engine::Node* m_parent = nullptr;  // not retained: dialogs go there only while it is one of the screen's ancestors
    engine::Sprite* m_title = nullptr;
    engine::Sprite* m_stage = nullptr;
    engine::Sprite* m_footer = nullptr;
    engine::Sprite* m_flyIn[5] = {};  // bk_home_10, 9, 5, 8, 6: the order they fly in
    engine::Point m_flyInFinal[5];
    engine::Menu* m_startMenu = nullptr;
    engine::Label* m_status = nullptr;
    engine::Sprite* m_indicator = nullptr;
    ProgressSprite* m_progress = nullptr;

    bool m_resourcesBusy = true;
    bool m_loginFinished = false;
    bool m_firstRun = false;
    int m_profileCount = 0;
    std::string m_downloadUrl;
    bool m_outdated = false;  // the login answered that this version is too old

    struct WaitingDialog {
        bool version;            // the version dialog, else a network error dialog
        const char* secondLine;  // a network error's second text key
        const char* firstLine = "network_error";  // and its first
    };
    std::deque<WaitingDialog> m_waitingDialogs;
    bool m_dialogOpen = false;
    bool m_openDialogIsError = false;

    std::shared_ptr<ResourceUpdate> m_update;
    bool m_reportListFailures = false;
    bool m_catalogueReloaded = false;
};
