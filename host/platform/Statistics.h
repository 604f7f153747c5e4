#pragma once
#include <map>
#include <string>

// The analytics facade. The phone's analytics service is reached only for its feedback page; every other report
// is dropped.
class Statistics {
public:
    static void initStatistics();
    static void event(const std::string& id);
    static void event(const std::string& id, const std::map<std::string, std::string>& attributes);
    static void event(const std::string& id, const std::string& label);
    static void setUserLevel(int level);
    static void setUserId(long id, int a, int b, const std::string& channel);
    static void payStatistics(int a, const std::string& b, int c, double d, double e);
    static void useStatistics(const std::string& item, int count, double price);
    static void startLevel(int level);
    static void finishLevel(int level);
    static void failLevel(int level);
    // Opens the analytics service's feedback page.
    static void umengFeedback();
};
