#pragma once
#include <string>

#include "engine/action/InstantActions.h"
#include "engine/base/Object.h"
#include "host/platform/SdkClient.h"

class MessageDlg;
class Request;

// What the two purchase flows share: an order with the game server, the payment platform's page, a refresh of the
// store. A flow holds the reference its creator made until the flow ends, so the scripts may drop it at once; it
// is the service's client only while the payment page is open, and lets go of the service when destroyed.
//
// One purchase at a time in the whole host: the service has one client, and an order carries the local holdings,
// which are only right once the flow before has refreshed them. A pay while another flow is between its order and
// its end is refused.
class PurchaseFlow : public engine::Object, public SdkClient {
public:
    // How long a payment page may stay open before its report counts as never coming.
    static constexpr float kReportTimeoutSeconds = 600;

    // Some flow is between its order and its end.
    static bool isUnderWay();
    // The App Store channel: the app channel is not empty and is "appstore".
    static bool onAppStoreChannel();
    // The host is ending: every flow that still holds itself (never paid, or waiting for a platform report that
    // will not come now) closes its wait and lets go.
    static void endAll();
    // The host is back from the background: the page of a flow still waiting for its report has gone without one
    // (a phone reports the page's end before the app comes back), so that flow goes on without it.
    static void hostResumed();

protected:
    enum class Stage { Created, Ordering, Paying, Refreshing };

    explicit PurchaseFlow(const char* name);
    ~PurchaseFlow() override;

    // Shows the network wait and sends "createOrder" for the good, answered at callback. A flow buys once: false
    // (and a log line) when this flow has already started. A flow whose pay is refused because another purchase
    // is under way ends at once.
    bool startOrder(int goodType, int goodId, int count, engine::SEL_CallFuncO callback);
    // Sends a request whose answer comes to callback on this flow.
    void send(const char* name, const Request& request, engine::SEL_CallFuncO callback);
    // Opens the platform's payment page for the order information; the page's end comes to onOrderEnd.
    void openPaymentPage(const std::string& orderInfo);
    void becomeClient();
    // True once, for the first report of the page that is open; a report at any other time is logged and dropped.
    bool takeOrderEnd(int code);

    // The one wait this flow shows; a new one replaces (and closes) the one before.
    void showWait(MessageDlg* wait);
    void closeWait();
    // Ends the flow: the wait closed and the flow's own reference given up.
    void finish();

    Stage stage() const { return m_stage; }
    // Paying starts the wait for the page's report (kReportTimeoutSeconds).
    void setStage(Stage stage);

    // The page's end as the flow hears it when its report never came: the code of a report that tells nothing.
    static constexpr int kNoReport = 0;

private:
    // The page's report has not come in time, or will not come now: the flow refreshes the store as after a page
    // that reported nothing.
    void reportMissing(float dt = 0);

    const char* m_name;
    Stage m_stage = Stage::Created;
    MessageDlg* m_wait = nullptr;  // retained while shown
    bool m_finished = false;
};
