/*
 * Forwards SDK calls to JavaBridge and keeps track of which client may hear the answers. setClient
 * gives the client a number, pay sends that number along with the order, and clientForHandle turns
 * a number back into the client.
 */
#include "host/platform/SdkServiceAndroidImpl.h"

#include <limits>

#include "host/platform/JavaBridge.h"
#include "host/platform/SdkClient.h"

SdkServiceAndroidImpl* SdkServiceAndroidImpl::shared() {
    // never destroyed: a Java report may arrive while the process ends
    static SdkServiceAndroidImpl* const instance = new SdkServiceAndroidImpl();
    return instance;
}

void SdkServiceAndroidImpl::setClient(SdkClient* client) {
    m_client = client;
    if (!client) {
        m_clientHandle = 0;
        return;
    }
    // Handles start at 1 and wrap to 1 after the largest int, as 0 means no client. Clearing the
    // client leaves m_lastHandle alone, so after handle 5 the next client gets 6.
    m_lastHandle = m_lastHandle == std::numeric_limits<int>::max() ? 1 : m_lastHandle + 1;
    m_clientHandle = m_lastHandle;
    tellClient(client, this);
}

void SdkServiceAndroidImpl::pay(int goodId, const std::string& orderInfo) {
    JavaBridge::openPage(orderInfo, m_clientHandle);
}

void SdkServiceAndroidImpl::login() {}

void SdkServiceAndroidImpl::login(int handler) {
    JavaBridge::doLogin(JavaBridge::kSdkLoginType, handler);
}

void SdkServiceAndroidImpl::inviteFriends() {}

void SdkServiceAndroidImpl::initSDK() {
    JavaBridge::initJavaSDK(JavaBridge::kSdkLoginType);
}

SdkClient* SdkServiceAndroidImpl::clientForHandle(int handle) const {
    return handle != 0 && handle == m_clientHandle ? m_client : nullptr;
}
