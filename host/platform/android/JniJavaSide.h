#pragma once
#include "host/platform/JavaSide.h"

// The app's Java side on a phone: each call looks its method up by class, name and signature, calls it, clears
// and logs any Java exception and releases its local references. Instance methods are called on the activity
// that TovaActivity.getActivityInstance() returns; when it returns null nothing is called.
class JniJavaSide : public JavaSide {
public:
    std::string getMacAddress() override;
    std::string getPackageName() override;
    void initSDK(int type) override;
    void doLogin(int type, int handler) override;
    void openPage(int kind, const std::string& orderInfo, int handle) override;
    void openUmengFeedback() override;
};
