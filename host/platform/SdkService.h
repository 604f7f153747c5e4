#pragma once
#include <string>

class SdkClient;

// The login and payment SDK on the Java side. Operations in the order the SDK defines them.
class SdkService {
public:
    // The one service of the process, created on first use from any thread and kept until exit.
    static SdkService* shared();

    // Names the object that hears the SDK's reports (null: nobody); a client also learns its service.
    virtual void setClient(SdkClient* client) = 0;
    // Opens the payment page for the order information the game server gave.
    virtual void pay(int goodId, const std::string& orderInfo) = 0;
    virtual void login() = 0;
    // The social-platform login; the binding answer goes to the script handler (or, for -1, to the native
    // listener).
    virtual void login(int handler) = 0;
    virtual void inviteFriends() = 0;
    virtual void initSDK() = 0;

protected:
    virtual ~SdkService() = default;
    static void tellClient(SdkClient* client, SdkService* service);
};
