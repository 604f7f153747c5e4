/*
 * Logs a binding request, then sends it through an HttpClient made for "binding". The handler
 * decides only whether an answer object is attached; when no client can be made, the request ends
 * with its log line.
 */
#include "host/BindingSender.h"

#include <string>

#include "engine/base/Log.h"
#include "protocol/HttpClient.h"
#include "protocol/LoginMessages.h"
#include "protocol/SDKHttpCallback.h"

void sendBindingRequest(const BindingRequest& request, std::optional<int> handler) {
    // the token is the platform's secret: only its length is logged
    engine::log("binding request: bindId=%s type=%d userId=%lld token=<%zu characters> nickname=%s handler=%s",
                request.bindId.c_str(), request.type, static_cast<long long>(request.userId), request.token.size(),
                request.nickname.c_str(), handler ? std::to_string(*handler).c_str() : "none");
    HttpClient* client = HttpClient::create("binding");
    if (!client) return;
    // Set before send so that it is in place when the answer comes. Handler 0 still counts as a
    // handler, since only nullopt means none.
    if (handler) client->setCallBackFun(SDKHttpCallback::create(*handler), &SDKHttpCallback::callBackFun);
    client->send(request);
}
