/*
 * Carries one prop purchase from order to refreshed holdings, as a chain of callbacks on one flow
 * object. An accepted order opens the App Store or the payment page; the first report of its end
 * sends a request for the holdings, whose answer is stored before the flow finishes. The good and
 * count kept at the start serve the later analytics report. Each step depends on the stage the
 * step before has set, and a failed order ends the chain early.
 */
#include "screens/PayLayer.h"

#include <ctime>

#include "engine/base/Array.h"
#include "host/platform/GamePlatform.h"
#include "host/platform/Statistics.h"
#include "protocol/OrderMessages.h"
#include "protocol/RequestValues.h"
#include "store/DatabaseDao.h"
#include "store/StoreTrouble.h"

PayLayer* PayLayer::create() {
    return new PayLayer();
}

bool PayLayer::pay(int goodId, int count) {
    // A second pay on a running flow is refused below; it must not overwrite the good and count
    // that reportPurchase will read.
    if (stage() == Stage::Created) {
        m_goodId = goodId;
        m_count = count;
    }
    return startOrder(RequestValues::kPropGood, goodId, count, callfuncO_selector(PayLayer::callBackFun));
}

void PayLayer::callBackFun(engine::Object* answer) {
    closeWait();
    // The cast gives null for a null answer or one of another type, so both end the flow like a
    // refused order.
    auto* order = dynamic_cast<CreateOrderResponse*>(answer);
    if (!order || !order->success) {
        finish();
        return;
    }
    // Must come before the page opens: takeOrderEnd drops reports that arrive in any other stage.
    setStage(Stage::Paying);
    if (onAppStoreChannel() && !order->msg.empty()) {
        // The App Store's report of the purchase has to reach this flow as the page's does.
        becomeClient();
        GamePlatform::appStore(order->msg);
    } else {
        openPaymentPage(order->msg);
    }
}

void PayLayer::onOrderEnd(int code, const std::string&, const Extras&) {
    // Moves the flow to Refreshing, so a repeated report can neither ask for the holdings nor
    // count the purchase twice.
    if (!takeOrderEnd(code)) return;
    GetUserPropStoreRequest request;
    RequestValues::fillUserPropStore(request);
    send("userPropStore", request, callfuncO_selector(PayLayer::callBackPayEnd));
    // The holdings are fetched whatever the code, but only code 1 counts as a purchase: kNoReport
    // (0) refreshes without reporting.
    if (code == 1) reportPurchase();
}

void PayLayer::reportPurchase() const {
    StoreTrouble::guard("reporting a purchase", [&] {
        const PropInfo* prop = DatabaseDao::getPropInfo(m_goodId);
        // A prop that is not stored is still reported, with an empty name and price 0.
        const std::string name = prop ? prop->getName() : "";
        const double price = prop ? prop->getPrice() : 0;
        Statistics::payStatistics(1, name, m_count, price, price);
        const UserInfo* profile = DatabaseDao::getUserInfo(DatabaseDao::getUserId());
        Statistics::event("pay", {{"level", std::to_string(DatabaseDao::getLevelStoreInfos()->count())},
                                  {"life", std::to_string(profile ? profile->getLife() : 0)}});
    });
}

void PayLayer::callBackPayEnd(engine::Object* answer) {
    if (auto* holdings = dynamic_cast<UserPropStoreResponse*>(answer)) {
        // Milliseconds, widened to 64 bits before multiplying: 1,700,000,000 s becomes
        // 1,700,000,000,000. All rows of one answer share the stamp.
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        for (const PropStore* held : holdings->propStores) {
            PropStoreInfo info;
            info.setGoodId(held->goodId);
            info.setCountNum(held->countNum);
            info.setStatus(1);
            info.setUpdateTime(now);
            StoreTrouble::guard("storing the holdings", [&] { DatabaseDao::setPropStoreInfo(info); });
        }
    }
    // Reached for an unusable answer too; a flow left in Refreshing would make isUnderWay refuse
    // later purchases.
    finish();
}
