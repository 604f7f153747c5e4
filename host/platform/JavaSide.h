#pragma once
#include <string>

// The app's Java side as the host reaches it: one method per Java method the host calls. On a phone it is the JNI
// implementation (installed by JNI_OnLoad); on the desktop a stand-in that plays the phone's part. Callers go
// through JavaBridge, which holds the rules common to both.
class JavaSide {
public:
    virtual ~JavaSide() = default;

    // TovaHelper.getMacAddress(); empty when there is no answer.
    virtual std::string getMacAddress() = 0;
    // The app's package name.
    virtual std::string getPackageName() = 0;
    // SDKManager.initSDK(type).
    virtual void initSDK(int type) = 0;
    // TovaActivity.doLogin(type, handler): the result comes back later through the native doBinding.
    virtual void doLogin(int type, int handler) = 0;
    // TovaActivity.openPage(kind, orderInfo, handle): the end of the page comes back through the native
    // payCallback with handle.
    virtual void openPage(int kind, const std::string& orderInfo, int handle) = 0;
    // TovaActivity.openUmengFeedback().
    virtual void openUmengFeedback() = 0;

    // The installed Java side; the desktop device stand-in when none is installed.
    static JavaSide& current();
    // Not owned; null goes back to the desktop device stand-in. The caller keeps side alive while installed.
    static void install(JavaSide* side);
};
