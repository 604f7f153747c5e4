#pragma once
#include <map>
#include <string>

class SdkService;

// The login type codes the SDK reports.
struct LoginType {
    enum type { Device = 100, Social = 106, Push = 107 };
};

// What hears the SDK's reports: a payment screen makes itself the service's client before it pays. Every report
// does nothing unless overridden.
class SdkClient {
public:
    using Extras = std::map<std::string, std::string>;

    virtual void onLoginSuccess(LoginType::type loginType, const std::string& userId, const std::string& token,
                                const Extras& extras) {}
    virtual void onLoginError(LoginType::type loginType, int code, const std::string& message, const Extras& extras) {}
    // A payment page ended; code 1 with the text of "pay_fail" is what the phone reports for every page.
    virtual void onOrderEnd(int code, const std::string& message, const Extras& extras) {}

    // The service that made this its client last; null before that.
    SdkService* getService() const { return m_service; }

protected:
    virtual ~SdkClient() = default;

private:
    friend class SdkService;
    SdkService* m_service = nullptr;
};
