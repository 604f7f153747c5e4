#pragma once
// What the module `tova` binds besides the host classes themselves: script names that gather functions of more
// than one host class, and the analytics calls scripts make with a dot. They only forward.
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "host/GamePlatform.h"
#include "host/SdkService.h"
#include "host/Statistics.h"
#include "resources/FileUtil.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"
#include "toolkit/LayoutUtil.h"
#include "util/InternationalUtil.h"

// ResourceMgr as the scripts see it: the manager's functions plus the store's two audio questions.
struct ResourceMgrScript : ResourceMgr {
    static bool musicIsPlaying() { return DatabaseDao::musicIsPlaying(); }
    static bool soundIsPlaying() { return DatabaseDao::soundIsPlaying(); }
    static void playSound(const char* file) { ResourceMgr::playSound(file); }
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
