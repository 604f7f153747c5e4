#pragma once
#include <string>

#include "host/platform/JavaSide.h"

// The desktop's stand-in for the phone's Java side as far as the device goes: the machine's own network address
// and the app's package name. There is no social platform or payment page behind it; the player installs one that
// reaches the devserver's simulated ones.
class DesktopJavaSide : public JavaSide {
public:
    static constexpr char kNoAddress[] = "00:00:00:00:00:00";

    // TOVA_MAC when set, else the address of the first non-loopback interface (lower-case, colon-separated, as a
    // phone gives it), else kNoAddress.
    std::string getMacAddress() override;
    std::string getPackageName() override;
    void initSDK(int type) override;
    // Nothing comes back, as after a cancelled login.
    void doLogin(int type, int handler) override;
    void openPage(int kind, const std::string& orderInfo, int handle) override;
    void openUmengFeedback() override;

    // The address of the first interface that is up and has a hardware address, else of the first that has one,
    // else kNoAddress. Loopback is never taken.
    static std::string firstNetworkAddress();
};
