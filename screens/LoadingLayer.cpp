#include "screens/LoadingLayer.h"

#include <algorithm>
#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "host/platform/GamePlatform.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceUpdate.h"
#include "screens/MessageDlg.h"
#include "screens/ScreenPictures.h"
#include "toolkit/AnimationUtil.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/NodeSelector.h"
#include "toolkit/ProgressSprite.h"

using engine::Point;

namespace {

constexpr int kFooterZOrder = 200;
constexpr float kFlyInSeconds = 0.4f;
const engine::Color3B kDialogTextColour(146, 113, 74);
constexpr float kDialogTextMargin = 24;  // each side of a dialog's text picture

// A picture at (fx, fy) of its parent, added to it.
engine::Sprite* addPicture(engine::Node* parent, const char* file, float fx, float fy, int zOrder = 0) {
    engine::Sprite* picture = pictureOrBlank(file);
    picture->setPosition(LayoutUtil::pointOfNode(parent, fx, fy));
    parent->addChild(picture, zOrder);
    return picture;
}

engine::Label* defaultText(const std::string& text, float size) {
    return engine::Label::create(text, ResourceMgr::getDefaultTextFont(), size);
}

engine::MenuItemImage* startButton(const char* normal, const char* selected, int handler) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected);
    if (item && handler != 0) item->registerScriptTapHandler(handler);
    return item;
}

// One picture of the opening: shown at once, after delay it bounces to its final spot; the branch lasts until the
// move has ended, so the step after the opening comes when every picture has landed.
engine::FiniteTimeAction* flyIn(engine::Sprite* picture, const Point& final, float delay) {
    engine::FiniteTimeAction* move = engine::EaseBounceOut::create(engine::MoveTo::create(kFlyInSeconds, final));
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(
        engine::CallFunc::create(NodeSelector::create(picture, nullptr), callfunc_selector(NodeSelector::show)));
    if (delay > 0) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::CallFunc::create(NodeSelector::create(picture, move),
                                             callfunc_selector(NodeSelector::runActionWithObject)));
    steps.push_back(engine::DelayTime::create(kFlyInSeconds));
    return engine::Sequence::createWithVector(steps);
}

}  // namespace

LoadingLayer* LoadingLayer::create(engine::Node* parent, int handler1, int handler2) {
    return engine::createAutoreleased<LoadingLayer>(parent, handler1, handler2);
}

bool LoadingLayer::init(engine::Node* parent, int handler1, int handler2) {
    if (!engine::Layer::init()) return false;
    m_handler1 = handler1;
    m_handler2 = handler2;
    m_parent = parent;
    buildScreen();
    schedule(schedule_selector(LoadingLayer::checkDismiss), 1.0f);
    return true;
}

LoadingLayer::~LoadingLayer() {
    if (m_update) m_update->abandon();
}

void LoadingLayer::buildScreen() {
    ResourceMgr::playBackgroundMusic("background.wav");
    AnimationUtil::showFireflies(this);

    m_title = pictureOrBlank("bk_default.png");
    m_title->setAnchorPoint(Point(0.5f, 1));
    m_title->setPosition(LayoutUtil::pointOfScreen(0.5f, 1));
    addChild(m_title);
    engine::Label* version = defaultText("v" + GamePlatform::getVersionName(), 24);
    version->setPosition(LayoutUtil::pointOfNode(m_title, 0.91f, 0.97f));
    m_title->addChild(version);

    buildStage();
    buildFooter();
    runOpeningAnimation();
}

void LoadingLayer::buildStage() {
    m_stage = addPicture(m_title, "bk_home_1.png", 0.5f, 0.8f);
    addPicture(m_stage, "bk_home_3.png", 0.82f, 0.19f)
        ->runAction(engine::RepeatForever::create(engine::RotateBy::create(6, -360)));
    engine::Sprite* wheel = addPicture(m_stage, "bk_home_3.png", 0.75f, 0.35f);
    wheel->setScale(0.8f);
    wheel->runAction(engine::RepeatForever::create(engine::RotateBy::create(6, 360)));
    addPicture(m_stage, "bk_home_4.png", 0.18f, 0.12f);
    addPicture(m_stage, "bk_home_7.png", 0.9f, -0.15f);

    // In the order they fly in: bk_home_10 at once, then 9, 5, 8 and 6 a tenth of a second apart.
    struct FlyIn {
        const char* file;
        float fx, fy, dx, dy;
    } const flyIns[] = {
        {"bk_home_10.png", 0.1f, 0, 200, -200},    {"bk_home_9.png", 0.8f, -0.1f, -200, -200},
        {"bk_home_5.png", 0.3f, 0.23f, 200, -200}, {"bk_home_8.png", 0.81f, 0.18f, -200, -200},
        {"bk_home_6.png", 0.7f, 0.4f, -200, -200},
    };
    // added in the order of the layout, so that later pictures lie above earlier ones as designed
    const int layoutOrder[] = {2, 4, 3, 1, 0};  // bk_home_5, 6, 8, 9, 10
    for (int index : layoutOrder) {
        const FlyIn& f = flyIns[index];
        engine::Sprite* picture = addPicture(m_stage, f.file, f.fx, f.fy);
        m_flyInFinal[index] = picture->getPosition();
        picture->setPosition(LayoutUtil::offset(picture->getPosition(), f.dx, f.dy));
        picture->setVisible(false);
        m_flyIn[index] = picture;
    }
    addPicture(m_stage, "bk_home_12.png", 0.5f, 0.1f);
}

void LoadingLayer::buildFooter() {
    m_footer = pictureOrBlank("bk_home_14.png");
    m_footer->setAnchorPoint(Point(0.5f, 0));
    m_footer->setPosition(LayoutUtil::pointOfScreen(0.5f, 0));
    addChild(m_footer);
    engine::Sprite* hill = pictureOrBlank("bk_home_13.png");
    hill->setAnchorPoint(Point(0.5f, 1));
    hill->setPosition(LayoutUtil::pointOfScreen(0.5f, 0.55f));
    addChild(hill);
    addPicture(m_footer, "bk_home_11.png", 0.5f, 0.85f, -1);

    m_startMenu = engine::Menu::create();
    for (engine::MenuItemImage* item : {startButton("tv_weixin_bt.png", "tv_weixin_bt_down.png", m_handler1),
                                        startButton("tv_weixin_bt2.png", "tv_weixin_bt2_down.png", m_handler2)}) {
        if (item) m_startMenu->addChild(item);
    }
    m_startMenu->setVisible(false);
    m_startMenu->alignItemsVerticallyWithPadding(10);
    m_startMenu->setPosition(LayoutUtil::pointOfNode(m_footer, 0.5f, 0.35f));
    m_footer->addChild(m_startMenu, kFooterZOrder);

    m_status = defaultText("", 28);
    m_status->setPosition(LayoutUtil::pointOfNode(m_footer, 0.5f, 0.35f));
    m_footer->addChild(m_status, kFooterZOrder);

    m_indicator = addPicture(m_footer, "loading_2back.png", 0.5f, 0.35f, kFooterZOrder);
    engine::Sprite* needle = pictureOrBlank("loading_1biaozhen.png");
    needle->setAnchorPoint(Point(0, 0));
    needle->setPosition(LayoutUtil::pointOfNode(m_indicator, 0.108f, 0.42f));
    needle->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360)));
    m_indicator->addChild(needle);

    m_progress = ProgressSprite::createProgress("resource_loading.png", "resource_loading_bg.png", 0, 0, false,
                                                PROGRESS_NONE, false, true, false);
    if (m_progress) {
        m_progress->setPosition(LayoutUtil::pointOfNode(m_footer, 0.5f, 0.25f));
        m_progress->initValue(0, 100);
        m_progress->updateLabel();
        m_progress->setVisible(false);
        m_footer->addChild(m_progress, kFooterZOrder);
    }
}

void LoadingLayer::runOpeningAnimation() {
    const float delays[] = {0, 0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<engine::FiniteTimeAction*> together;
    for (int i = 0; i < 5; ++i) together.push_back(flyIn(m_flyIn[i], m_flyInFinal[i], delays[i]));
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Spawn::createWithVector(together),
                                       engine::CallFunc::create(this, callfunc_selector(LoadingLayer::doReq))));
}

// The bar retains its listener and the screen holds the bar: the screen listens only while it is on the stage, so
// the two never keep each other alive.
void LoadingLayer::onEnter() {
    engine::Layer::onEnter();
    if (m_progress) m_progress->setOnStopListener(this, callfunc_selector(LoadingLayer::stopListener));
}

void LoadingLayer::onExit() {
    if (m_progress) m_progress->setOnStopListener(nullptr, nullptr);
    engine::Layer::onExit();
}

void LoadingLayer::checkDismiss(float) {
    if (m_resourcesBusy || !m_loginFinished) return;
    unschedule(schedule_selector(LoadingLayer::checkDismiss));
    dismiss();
}

void LoadingLayer::stopListener() {
    if (m_progress && !m_progress->isAnimating() && m_progress->getValue() == 100) dismiss();
}

void LoadingLayer::dismiss() {
    if (m_outdated) return;
    m_indicator->setVisible(false);
    m_status->setString("");
    if (m_progress) m_progress->setVisible(false);
    m_startMenu->setVisible(true);
}

// A screen the scripts have taken off the stage may still hear the login answer (the request keeps it alive); its
// parent may be gone by then, so it shows nothing.
//
// The parent is not retained, so it is used only while it is this screen's own parent or one of its ancestors: a
// script may have made the screen with a parent it then let go, and the dialog goes over the running scene instead.
MessageDlg* LoadingLayer::openDialog() {
    if (!isRunning()) return nullptr;
    engine::Node* host = nullptr;
    for (engine::Node* above = getParent(); above && !host; above = above->getParent())
        if (above == m_parent) host = above;
    MessageDlg* dialog = MessageDlg::create("tv_min_bg.png", "", host, true);
    if (dialog) dialog->clearAllOffset();
    return dialog;
}

engine::Sprite* LoadingLayer::dialogContent(std::initializer_list<std::pair<const char*, float>> lines, bool wrap) {
    engine::Sprite* content = pictureOrBlank("setting_input_bg.png");
    const float innerWidth = std::max(0.0f, content->getContentSize().width - 2 * kDialogTextMargin);
    for (const auto& [key, fy] : lines) {
        engine::Label* line =
            wrap ? engine::Label::create(ResourceMgr::getText(key), ResourceMgr::getDefaultTextFont(), 25,
                                         engine::Size(innerWidth, 0), engine::TextHAlignment::Center)
                 : defaultText(ResourceMgr::getText(key), 25);
        line->setColor(kDialogTextColour);
        line->setPosition(LayoutUtil::pointOfNode(content, 0.5f, fy));
        content->addChild(line);
    }
    return content;
}

void LoadingLayer::showNetworkError(const char* secondLine, const char* firstLine) {
    m_waitingDialogs.push_back({false, secondLine, firstLine});
    showNextDialog();
}

// A catalogue downloaded before the text existed lacks it: the network's line stands in.
void LoadingLayer::showUpdateFailure() {
    const char* first = "network_error";
    if (m_update && m_update->mismatchedFiles() > 0 && *ResourceMgr::getText("update_error_digest"))
        first = "update_error_digest";
    showNetworkError("network_error_2", first);
}

void LoadingLayer::showNextDialog() {
    if (m_dialogOpen || m_waitingDialogs.empty()) return;
    const WaitingDialog next = m_waitingDialogs.front();
    m_waitingDialogs.pop_front();
    MessageDlg* dialog = openDialog();
    if (!dialog) return;
    m_dialogOpen = true;
    m_openDialogIsError = !next.version;
    dialog->setOnDismissListener(this, callfunc_selector(LoadingLayer::dialogClosed));
    if (next.version) {
        dialog->addButton("", "btn_gray.png", "btn_gray2.png", true, this, menu_selector(LoadingLayer::exitApp),
                          Point(0, -65), 0.8f, "lbl_cancel.png");
        dialog->addButton("", "btn_setting.png", "btn_setting2.png", true, this,
                          menu_selector(LoadingLayer::openUrl), Point(0, 0), 0.8f, "lbl_sure.png");
        dialog->setContent(dialogContent({{"lbl_low_version", 0.5f}}, true));
    } else {
        dialog->addButton("", "btn_setting.png", "btn_setting2.png", true, nullptr, nullptr, Point(0, -65), 0.8f,
                          "lbl_sure.png");
        dialog->setContent(dialogContent({{next.firstLine, 0.7f}, {next.secondLine, 0.4f}}));
    }
}

// Closing a network error dialog ends the resource work, so the player can start with what the data directory
// holds; but not before the login has answered, which may yet say that this version is too old to play (the done
// check comes within a second of the answer). Then the dialog that waited, if any, comes.
void LoadingLayer::dialogClosed() {
    m_dialogOpen = false;
    if (m_openDialogIsError) {
        m_resourcesBusy = false;
        if (m_loginFinished) dismiss();
    }
    showNextDialog();
}
