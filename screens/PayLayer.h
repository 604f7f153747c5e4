#pragma once
#include "screens/PurchaseFlow.h"

// Buys a prop (good type 1): the order, the payment page, then the player's prop holdings from the server.
class PayLayer : public PurchaseFlow {
public:
    // A new flow that holds itself until the purchase ends (not autoreleased).
    static PayLayer* create();

    // False when the order was not sent: this flow has bought already, or another purchase is under way.
    bool pay(int goodId, int count);

    // The channel's answers: to "createOrder", then to "userPropStore".
    void callBackFun(engine::Object* answer);
    void callBackPayEnd(engine::Object* answer);
    void onOrderEnd(int code, const std::string& message, const Extras& details) override;

    int getGoodId() const { return m_goodId; }
    int getCount() const { return m_count; }

private:
    PayLayer() : PurchaseFlow("PayLayer") {}
    // The purchase as the analytics facade hears of it, with the prop's stored name and price.
    void reportPurchase() const;

    int m_goodId = 0;
    int m_count = 0;
};
