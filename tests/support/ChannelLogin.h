#pragma once
#include <chrono>
#include <functional>

#include "engine/base/Object.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/RequestValues.h"
#include "tests/support/ResponseReceiver.h"
#include "tests/support/StepUntil.h"

// The loading screen's login, for tests of what comes after it: a login request through the channel, answered
// while frame runs. The answer when the server accepted the login, else null.
inline engine::Ref<LoginResponse> logInThroughChannel(const std::function<void()>& frame) {
    engine::Ref<ResponseReceiver> receiver(new ResponseReceiver);
    receiver->release();  // frames drain the pool: the Ref holds the only reference
    LoginRequest request;
    RequestValues::fillLogin(request);
    HttpClient* client = HttpClient::create("login");
    client->setCallBackFun(receiver.get(), &ResponseReceiver::onResponse);
    client->send(request);
    stepUntil([&] { return receiver->calls != 0; }, frame);
    auto* login = dynamic_cast<LoginResponse*>(receiver->response.get());
    if (!login || !login->success) return nullptr;
    return login;
}
