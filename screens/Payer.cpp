/*
 * Carries one shop purchase from the order to the updated player role and the script's handler. On
 * the App Store channel the order's message is parsed for the product to buy, and a payment there
 * is committed to the server; otherwise the payment page opens and the role is loaded again once
 * it ends. Both ways store the role from the server's answer, then call the script, then finish. A
 * flow that ends before those answers does not call the script.
 */
#include "screens/Payer.h"

#include "engine/base/Log.h"
#include "engine/script/ScriptEngine.h"
#include "host/platform/GamePlatform.h"
#include "protocol/OrderMessages.h"
#include "protocol/RequestValues.h"
#include "protocol/StoredRole.h"
#include "resources/ResourceMgr.h"
#include "screens/MessageDlg.h"
#include "screens/ScriptTap.h"
#include "store/StoreTrouble.h"

Payer* Payer::create(int handler) {
    return new Payer(handler);
}

Payer::~Payer() {
    if (m_handler != 0) {
        // The script engine may already be gone when the flow is destroyed, and then there is
        // nothing to give the handler back to.
        if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
            script->removeScriptHandler(m_handler);
    }
}

bool Payer::pay(int goodId) {
    // The count is fixed at 1. The good is not kept here: m_goodId stays 0 until App Store order
    // information fills it.
    return startOrder(RequestValues::kProductGood, goodId, 1, callfuncO_selector(Payer::callBackFun));
}

void Payer::callBackFun(engine::Object* answer) {
    closeWait();
    auto* order = dynamic_cast<CreateOrderResponse*>(answer);
    if (!order || !order->success) {
        finish();
        return;
    }
    engine::log("back store info %d%s", 1, order->msg.c_str());
    setStage(Stage::Paying);
    if (onAppStoreChannel() && !order->msg.empty()) {
        buyInAppStore(order->msg);
    } else {
        openPaymentPage(order->msg);
    }
}

void Payer::buyInAppStore(const std::string& orderInfo) {
    AppStoreOrderInfo info;
    // The stage is already Paying, so finish also has to stop the report timer that setStage
    // started.
    if (!info.DeSerialize(orderInfo)) {
        engine::log("Payer: the App Store order information is not JSON; nothing is bought");
        finish();
        return;
    }
    // Kept before the store is called, because the commit after code 5 is filled from these two
    // members.
    m_orderId = info.orderId;
    m_goodId = info.goodId;
    becomeClient();
    GamePlatform::appStore(info.aipId);
    showHandlingWait();
}

void Payer::showHandlingWait() {
    showWait(MessageDlg::loading("", ResourceMgr::getString("lbl_handling")));
}

// On code 5 the handling wait from buyInAppStore stays up through the commit. The page way has no
// wait left by now, so the refresh shows one.
void Payer::onOrderEnd(int code, const std::string&, const Extras&) {
    if (!takeOrderEnd(code)) return;
    if (code == 4) {
        finish();
    } else if (code == 5) {
        CommitOrderRequest request;
        RequestValues::fillCommitOrder(request, m_goodId, m_orderId);
        send("commitOrder", request, callfuncO_selector(Payer::callBackIapFun));
    } else {
        showHandlingWait();
        LoadRoleRequest request;
        RequestValues::fillLoadRole(request);
        send("loadRole", request, callfuncO_selector(Payer::callBackPayEnd));
    }
}

// The answer's "success" is not consulted: the server's role is the one to keep.
void Payer::callBackPayEnd(engine::Object* answer) {
    // An answer of another type leaves the stored role alone, but the script is still called and
    // the flow still ends.
    if (auto* loaded = dynamic_cast<LoadRoleResponse*>(answer))
        StoreTrouble::guard("storing the role", [&] { StoredRole::write(loaded->role); });
    closeWait();
    callScript();
    finish();
}

void Payer::callBackIapFun(engine::Object* answer) {
    auto* committed = dynamic_cast<CommitOrderResponse*>(answer);
    // Unlike the reloaded role, a committed one is stored only on success; the script is called
    // either way.
    if (committed && committed->success)
        StoreTrouble::guard("storing the role", [&] { StoredRole::write(committed->role); });
    callScript();
    // Also closes the handling wait, which is still open while the script runs.
    finish();
}

void Payer::callScript() {
    // The script may end the flow's last other holder; the flow stays until its own end.
    engine::Ref<Payer> keep(this);
    callScriptAsTap(m_handler);
}
