#pragma once
#include <string>

#include "host/platform/DesktopJavaSide.h"

namespace engine {
class HttpResponse;
}

// The desktop player's stand-in for the phone's Java side: the machine's device facts, and the social platform's
// login and the payment page simulated by the devserver at the resource server's root. Results come back through
// the activity's native methods on the main thread, as the phone's Java side brings them:
// - doLogin posts to sdk/login with the nickname TOVA_SOCIAL_NICK (default: the user's login name) and hands the
//   account and token to doBinding; a failed login brings nothing back, as a cancelled one does;
// - openPage pays the order named by the order information's "orderId" at pay (TOVA_PAY=cancel leaves it
//   unpaid) and then reports the end of the page through payCallback with the handle, whatever happened.
class DevServerJavaSide : public DesktopJavaSide {
public:
    void doLogin(int type, int handler) override;
    void openPage(int kind, const std::string& orderInfo, int handle) override;

    // TOVA_SOCIAL_NICK, else the user's login name, else "player".
    static std::string socialNickname();
};
