#pragma once
#include <string>

// The host's calls into the Java side, each with the rule the host relies on whichever Java side is installed.
class JavaBridge {
public:
    // The SDK's login type: the only type the Java login and SDK set-up take.
    static constexpr int kSdkLoginType = 106;

    // The device's network hardware address as the Java side gives it; empty when it gives none.
    static std::string getMacAdd();
    static std::string getPackageName();
    // Only the SDK's login type reaches Java; any other type calls nothing.
    static void initJavaSDK(int type);
    static void doLogin(int type, int handler);
    // Opens the payment page for the order; clientHandle names the client that hears the end of the page.
    static void openPage(const std::string& orderInfo, int clientHandle);
    static void openUmengFeedback();
};
