#pragma once
#include <string>

#include "screens/PurchaseFlow.h"

// Buys a shop product (good type 2, such as a coin pack): the order, the payment page (or the App Store), then the
// player's profile from the server and the script function given at creation.
class Payer : public PurchaseFlow {
public:
    // A new flow that holds itself until the purchase ends (not autoreleased); handler 0 calls nothing. The flow
    // owns the handler id and gives it back to the script engine when destroyed.
    static Payer* create(int handler);
    ~Payer() override;

    // False when the order was not sent, as for PayLayer::pay.
    bool pay(int goodId);

    // The channel's answers: to "createOrder", to "loadRole", and to "commitOrder" (App Store).
    void callBackFun(engine::Object* answer);
    void callBackPayEnd(engine::Object* answer);
    void callBackIapFun(engine::Object* answer);
    // Code 5: the App Store has the payment, commit it; code 4: nothing was bought; any other code: the page
    // ended, refresh the profile.
    void onOrderEnd(int code, const std::string& message, const Extras& details) override;

    const std::string& getOrderId() const { return m_orderId; }
    int getGoodId() const { return m_goodId; }
    int getScriptHandler() const { return m_handler; }

private:
    explicit Payer(int handler) : PurchaseFlow("Payer"), m_handler(handler) {}
    // The App Store's order information names the product to buy there and the order to commit afterwards.
    void buyInAppStore(const std::string& orderInfo);
    void showHandlingWait();
    void callScript();

    std::string m_orderId;
    int m_goodId = 0;
    int m_handler = 0;
};
