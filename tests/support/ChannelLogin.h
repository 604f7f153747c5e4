#pragma once
#include <chrono>
#include <functional>

#include "engine/base/Object.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/RequestValues.h"

// The loading screen's login, for tests of what comes after it: a login request through the channel, answered
// while frame runs (for at most ten seconds). The answer when the server accepted the login, else null.
inline engine::Ref<LoginResponse> logInThroughChannel(const std::function<void()>& frame) {
    struct Receiver : engine::Object {
        engine::Ref<engine::Object> response;
        int calls = 0;
        void onResponse(engine::Object* r) {
            ++calls;
            response = r;
        }
    };
    engine::Ref<Receiver> receiver(new Receiver);
    receiver->release();  // frames drain the pool: the Ref holds the only reference
    LoginRequest request;
    RequestValues::fillLogin(request);
    HttpClient* client = HttpClient::create("login");
    client->setCallBackFun(receiver.get(), &Receiver::onResponse);
    client->send(request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (receiver->calls == 0 && std::chrono::steady_clock::now() < deadline) frame();
    auto* login = dynamic_cast<LoginResponse*>(receiver->response.get());
    if (!login || !login->success) return nullptr;
    return login;
}
