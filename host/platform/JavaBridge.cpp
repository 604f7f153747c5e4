/*
 * Forwards each host call to whichever Java side is current at that moment, so a newly installed
 * one takes effect on the next call.
 */
#include "host/platform/JavaBridge.h"

#include "host/platform/JavaSide.h"

std::string JavaBridge::getMacAdd() {
    return JavaSide::current().getMacAddress();
}

std::string JavaBridge::getPackageName() {
    return JavaSide::current().getPackageName();
}

void JavaBridge::initJavaSDK(int type) {
    if (type == kSdkLoginType) JavaSide::current().initSDK(type);
}

void JavaBridge::doLogin(int type, int handler) {
    JavaSide::current().doLogin(type, handler);
}

void JavaBridge::openPage(const std::string& orderInfo, int clientHandle) {
    // The page kind is fixed at 0; callers choose only the order and the handle.
    JavaSide::current().openPage(0, orderInfo, clientHandle);
}

void JavaBridge::openUmengFeedback() {
    JavaSide::current().openUmengFeedback();
}
