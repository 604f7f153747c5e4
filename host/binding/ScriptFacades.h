#pragma once
// What the module `tova` binds besides the host classes themselves: script names that gather functions of more
// than one host class, and the analytics calls scripts make with a dot. They only forward.
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/SdkService.h"
#include "host/platform/Statistics.h"
#include "resources/DataFiles.h"
#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "screens/BadgeLayer.h"
#include "screens/CurtainLayer.h"
#include "screens/GuideLayer.h"
#include "screens/LoadingLayer.h"
#include "screens/MapLayer.h"
#include "screens/MessageDlg.h"
#include "screens/MessageLayer.h"
#include "screens/PayLayer.h"
#include "screens/Payer.h"
#include "screens/RankNode.h"
#include "screens/SocialLayer.h"
#include "store/DatabaseDao.h"
#include "toolkit/AnimationUtil.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "toolkit/Line.h"
#include "toolkit/OOSprite.h"
#include "util/InternationalUtil.h"

// ResourceMgr as the scripts see it: the manager's functions plus the store's two audio questions.
struct ResourceMgrScript : ResourceMgr {
    static bool musicIsPlaying() { return DatabaseDao::musicIsPlaying(); }
    static bool soundIsPlaying() { return DatabaseDao::soundIsPlaying(); }
    static void playSound(const char* file) { ResourceMgr::playSound(file); }
};

// FileUtil as the scripts see it: the existence check and the data-directory files of the game's own. A name the
// data directory cannot hold safely is a script's mistake, raised as a Lua error.
struct FileUtilScript : FileUtil {
    static bool writeFile(const std::string& name, const std::string& text) {
        checkName("writeFile", name);
        return DataFiles::write(name, text);
    }
    // Nil (a null string) when the file is missing.
    static const char* readFile(const std::string& name) {
        checkName("readFile", name);
        static std::string text;  // kept until the binding has pushed it
        std::optional<std::string> read = DataFiles::read(name);
        if (!read) return nullptr;
        text = std::move(*read);
        return text.c_str();
    }
    static std::string getDataDir() { return DataFiles::directory(); }

private:
    static void checkName(const char* function, const std::string& name) {
        std::string why;
        if (!DataFiles::checkName(name, &why))
            throw std::invalid_argument("FileUtil:" + std::string(function) + " refuses the name \"" + name +
                                        "\": " + why);
    }
};

// The scripts' name for the login of the social platform.
struct SDKInterface {
    static void login(int handler) { SdkService::shared()->login(handler); }
};

// Statistics' own colon form; the other analytics calls are dot functions of the same table (below).
struct StatisticsScript {
    static void umengFeedback() { Statistics::umengFeedback(); }
};

inline void statisticsSetUserLevel(int level) {
    Statistics::setUserLevel(level);
}
inline void statisticsSetUserId(int id) {
    Statistics::setUserId(id, 0, 0, GamePlatform::getAppChannel());
}
inline void statisticsPayStatistics(int a, const std::string& b, int c, double d, double e) {
    Statistics::payStatistics(a, b, c, d, e);
}
inline void statisticsUseStatistics(const std::string& a, int b, double c) {
    Statistics::useStatistics(a, b, c);
}
inline void statisticsStartLevel(int level) {
    Statistics::startLevel(level);
}
inline void statisticsFinishLevel(int level) {
    Statistics::finishLevel(level);
}
inline void statisticsFailLevel(int level) {
    Statistics::failLevel(level);
}

// AnimationUtil as the scripts see it: effects without a tag, and line tags given as text.
struct AnimationUtilScript : AnimationUtil {
    static engine::FiniteTimeAction* createFrameAnimation(engine::Node* parent, int effectId,
                                                          const engine::Point& position) {
        return AnimationUtil::createFrameAnimation(parent, effectId, position, engine::kNodeTagInvalid);
    }
    // The tag text is read as a stream reads a decimal integer: leading white space skipped, digits as far as
    // they go, 0 when it does not begin with a number.
    static void createLine(engine::Node* parent, const std::string& tag, const engine::Point& from,
                           const engine::Point& to, int colour) {
        std::istringstream text(tag);
        int value = 0;
        text >> value;
        AnimationUtil::createLine(parent, value, from, to, colour);
    }
};

// A bordered label with no fixed dimensions, centred and top-aligned.
inline BorderLabel* BorderLabel_create(const std::string& text, const std::string& font, float size, float borderWidth,
                                       const engine::Color3B& colour) {
    return BorderLabel::create(text, font, size, engine::Size(), engine::TextHAlignment::Center,
                               engine::TextVAlignment::Top, borderWidth, colour);
}

inline void OOSprite_setFrameIds(OOSprite* self, int id1, int id2) {
    self->setFrameIds({id1, id2});
}

// The dialog's script creators: each fixes what its Lua form leaves out.
inline MessageDlg* MessageDlg_create00(const std::string& bg, const std::string& title, bool show) {
    return MessageDlg::create(bg, title, show, true);
}
inline MessageDlg* MessageDlg_create01(const std::string& bg, const std::string& title, int priority, bool show) {
    return MessageDlg::create(bg, title, priority, show);
}
inline MessageDlg* MessageDlg_create02(const std::string& bg, const std::string& title, const std::string& message,
                                       bool show) {
    return MessageDlg::create(bg, title, message, show, true, kDialogTouchPriority);
}
inline MessageDlg* MessageDlg_create03(const std::string& bg, const std::string& title, const std::string& message,
                                       bool show, bool animate) {
    return MessageDlg::create(bg, title, message, show, animate, kDialogTouchPriority);
}
inline MessageDlg* MessageDlg_create04(const std::string& bg, const std::string& title, engine::Node* parent,
                                       int priority) {
    return MessageDlg::create(bg, title, parent, priority);
}
inline MessageDlg* MessageDlg_create05(const std::string& bg, const std::string& title, int priority, bool show,
                                       bool animate) {
    return MessageDlg::create(bg, title, priority, show, animate);
}

// A product purchase whose end calls no script.
inline Payer* Payer_create01() {
    return Payer::create(0);
}
