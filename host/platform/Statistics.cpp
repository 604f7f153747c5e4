/*
 * Drops event, user, payment and level reports in empty bodies and hands only the feedback request
 * on to JavaBridge.
 */
#include "host/platform/Statistics.h"

#include "host/platform/JavaBridge.h"

// Reports may come at any time and in any order, since these bodies keep no state and read no
// arguments.
void Statistics::initStatistics() {}
void Statistics::event(const std::string& id) {}
void Statistics::event(const std::string& id, const std::map<std::string, std::string>& attributes) {}
void Statistics::event(const std::string& id, const std::string& label) {}
void Statistics::setUserLevel(int level) {}
void Statistics::setUserId(long id, int a, int b, const std::string& channel) {}
void Statistics::payStatistics(int a, const std::string& b, int c, double d, double e) {}
void Statistics::useStatistics(const std::string& item, int count, double price) {}
void Statistics::startLevel(int level) {}
void Statistics::finishLevel(int level) {}
void Statistics::failLevel(int level) {}

void Statistics::umengFeedback() {
    JavaBridge::openUmengFeedback();
}
