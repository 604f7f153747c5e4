#pragma once
#include "engine/action/InstantActions.h"
#include "engine/base/Object.h"

// Hears the answer to a social-platform binding: on "OK" the profile is marked as bound and the friends are
// stored, then the script handler that started the login is told (true). A failed binding, or a login started
// without a script (handler 0 or below, the ranking panel's -1), goes to the one-shot native listener instead.
class SDKHttpCallback : public engine::Object {
public:
    // Handlers above 0 are script functions; this object gives the handler back to the script engine when it goes.
    explicit SDKHttpCallback(int handler) : m_handler(handler) {}
    // Autoreleased; the channel keeps it until the answer has been handled.
    static SDKHttpCallback* create(int handler) {
        auto* callback = new SDKHttpCallback(handler);
        callback->autorelease();
        return callback;
    }
    ~SDKHttpCallback() override;
    SDKHttpCallback(const SDKHttpCallback&) = delete;
    SDKHttpCallback& operator=(const SDKHttpCallback&) = delete;

    // The native listener for the next binding answer that no script takes; it is cleared once called. The target
    // is kept alive until then. A null target clears the listener.
    static void setupTarget(engine::Object* target, engine::SEL_CallFuncO selector);
    template <class T>
    static void setupTarget(T* target, void (T::*selector)(engine::Object*)) {
        setupTarget(static_cast<engine::Object*>(target), static_cast<engine::SEL_CallFuncO>(selector));
    }
    static bool hasTarget();

    // The channel's callback: response is a BindingResponse, or null when the exchange failed.
    void callBackFun(engine::Object* response);

    int getHandler() const { return m_handler; }

private:
    int m_handler;
};
