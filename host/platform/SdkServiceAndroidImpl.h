#pragma once
#include "host/platform/SdkService.h"

// The SDK as the phone's Java side offers it: login and payment pages through the Java side, reports back through
// the native payCallback. The client is identified to Java by a handle, never by its address: every setClient
// with a client gives a fresh handle, so a report for a cleared or replaced client matches nothing.
class SdkServiceAndroidImpl : public SdkService {
public:
    static SdkServiceAndroidImpl* shared();

    void setClient(SdkClient* client) override;
    void pay(int goodId, const std::string& orderInfo) override;
    void login() override;
    void login(int handler) override;
    void inviteFriends() override;
    void initSDK() override;

    SdkClient* getClient() const { return m_client; }
    // The handle of the current client; 0 when there is none.
    int getClientHandle() const { return m_clientHandle; }
    // The current client when handle is its handle; null for any other handle, 0 included.
    SdkClient* clientForHandle(int handle) const;

private:
    SdkServiceAndroidImpl() = default;

    SdkClient* m_client = nullptr;
    int m_clientHandle = 0;
    int m_lastHandle = 0;
};
