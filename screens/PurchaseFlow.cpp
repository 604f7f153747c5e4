/*
 * Runs the part of a purchase that both kinds of flow share: one order at a time, a timed wait for
 * the payment report, and the flow's own lifetime. A flow enters a process-wide list when
 * constructed and leaves it in finish, which also drops the reference that kept it alive. The
 * stage moves from Created through Ordering and Paying to Refreshing, and decides whether a pay or
 * a report is accepted. A missing report is turned into an ordinary onOrderEnd with code
 * kNoReport, so derived flows need no separate path.
 */
#include "screens/PurchaseFlow.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/SdkService.h"
#include "host/platform/SdkServiceAndroidImpl.h"
#include "protocol/HttpClient.h"
#include "protocol/RequestValues.h"
#include "screens/MessageDlg.h"

namespace {
// The flows that hold themselves, in order of creation.
std::vector<PurchaseFlow*>& unfinishedFlows() {
    static std::vector<PurchaseFlow*> flows;
    return flows;
}
}  // namespace

bool PurchaseFlow::onAppStoreChannel() {
    const std::string channel = GamePlatform::getAppChannel();
    return !channel.empty() && channel == "appstore";
}

PurchaseFlow::PurchaseFlow(const char* name) : m_name(name) {
    // Listed before it has paid, so endAll can release a flow that never starts; isUnderWay skips
    // such flows by their stage.
    unfinishedFlows().push_back(this);
}

bool PurchaseFlow::isUnderWay() {
    for (const PurchaseFlow* flow : unfinishedFlows())
        if (flow->m_stage != Stage::Created) return true;
    return false;
}

void PurchaseFlow::hostResumed() {
    // a flow may end, and leave the list, as it goes on
    const std::vector<PurchaseFlow*> flows = unfinishedFlows();
    for (PurchaseFlow* flow : flows) {
        if (flow->m_stage == Stage::Paying) {
            // onOrderEnd may finish the flow and drop its last reference; this one keeps it alive
            // until the call returns.
            engine::Ref<PurchaseFlow> keep(flow);
            flow->reportMissing();
        }
    }
}

void PurchaseFlow::endAll() {
    // finishing a flow may free it and change the list
    const std::vector<PurchaseFlow*> flows = unfinishedFlows();
    for (PurchaseFlow* flow : flows) flow->finish();
}

PurchaseFlow::~PurchaseFlow() {
    closeWait();
    // Another flow may have become the client since; its page's report must still reach it.
    if (SdkServiceAndroidImpl::shared()->getClient() == this) SdkService::shared()->setClient(nullptr);
}

bool PurchaseFlow::startOrder(int goodType, int goodId, int count, engine::SEL_CallFuncO callback) {
    // Must be tested before isUnderWay, which counts this flow as well: in the other order, a
    // second pay would finish the purchase already running.
    if (m_stage != Stage::Created) {
        engine::log("%s: a purchase is under way; pay for good %d is ignored", m_name, goodId);
        return false;
    }
    if (isUnderWay()) {
        engine::log("%s: another purchase is under way; pay for good %d is refused", m_name, goodId);
        finish();
        return false;
    }
    // Set before the request goes out, so that from here on isUnderWay refuses other flows. No
    // report timer runs yet, so setStage is not needed.
    m_stage = Stage::Ordering;
    showWait(MessageDlg::loading());
    CreateOrderRequest request;
    RequestValues::fillCreateOrder(request, goodType, goodId, count);
    send("createOrder", request, callback);
    return true;
}

void PurchaseFlow::send(const char* name, const Request& request, engine::SEL_CallFuncO callback) {
    HttpClient* client = HttpClient::create(name);
    client->setCallBackFun(this, callback);
    client->send(request);
}

void PurchaseFlow::becomeClient() {
    SdkService::shared()->setClient(this);
}

void PurchaseFlow::openPaymentPage(const std::string& orderInfo) {
    // The service must know its client before the page opens, or a quick report would not reach
    // this flow.
    becomeClient();
    SdkService::shared()->pay(0, orderInfo);
}

bool PurchaseFlow::takeOrderEnd(int code) {
    if (m_stage != Stage::Paying) {
        engine::log("%s: a payment report (code %d) with no page open is ignored", m_name, code);
        return false;
    }
    // Leaving Paying stops the report timer and makes the test above reject a second report.
    setStage(Stage::Refreshing);
    return true;
}

void PurchaseFlow::setStage(Stage stage) {
    m_stage = stage;
    engine::Scheduler* scheduler = engine::Director::shared()->getScheduler();
    // Only Paying has a timer, of 600 seconds; entering another stage removes it, so a report
    // taken in time is not followed by a missing one.
    if (stage == Stage::Paying) {
        scheduler->scheduleSelector(schedule_selector(PurchaseFlow::reportMissing), this, kReportTimeoutSeconds, 0,
                                    0, false);
    } else {
        scheduler->unscheduleSelector(schedule_selector(PurchaseFlow::reportMissing), this);
    }
}

// A report that still comes for the page finds no client: the refresh below has taken its place.
void PurchaseFlow::reportMissing(float) {
    // Called by the timer and by hostResumed; whichever comes second finds the stage changed and
    // does nothing.
    if (m_stage != Stage::Paying) return;
    engine::log("%s: the payment page's report did not come; the store is refreshed without it", m_name);
    if (SdkServiceAndroidImpl::shared()->getClient() == this) SdkService::shared()->setClient(nullptr);
    onOrderEnd(kNoReport, "", {});
}

void PurchaseFlow::showWait(MessageDlg* wait) {
    closeWait();
    m_wait = wait;
    // The flow's own reference keeps the dialog valid until closeWait, even if it has left the
    // screen by then.
    if (m_wait) m_wait->retain();
}

void PurchaseFlow::closeWait() {
    if (!m_wait) return;
    // The member is emptied first, so a closeWait reached from within dismiss finds nothing to
    // close. The release comes last because it may free the dialog.
    MessageDlg* wait = std::exchange(m_wait, nullptr);
    wait->dismiss();
    wait->release();
}

void PurchaseFlow::finish() {
    // The creator's reference may be given up only once; a second release would take one that
    // belongs to another holder.
    if (m_finished) return;
    m_finished = true;
    engine::Director::shared()->getScheduler()->unscheduleSelector(schedule_selector(PurchaseFlow::reportMissing),
                                                                   this);
    std::erase(unfinishedFlows(), this);
    closeWait();
    // Has to stay last: it may destroy this flow, and by then neither the list nor the scheduler
    // may still point to it.
    release();
}
