#pragma once
#include <string>

// What the activity's two native methods do, whichever Java side calls them: the JNI exports on a phone, the
// desktop stand-in in the player. Main thread.
class ActivityCallbacks {
public:
    // The end of a payment page opened for the client with that handle: the service's current client hears
    // onOrderEnd(1, text of "pay_fail", {}); any other handle is ignored.
    static void payCallback(int handle);
    // The social-platform login's result: with a handler other than 0 the account is bound to the stored player
    // and the answer goes to SDKHttpCallback(handler).
    static void doBinding(const std::string& bindId, const std::string& token, int type, int handler);
};
