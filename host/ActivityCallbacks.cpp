/*
 * Turns two activity results into host calls: a closed payment page is reported to the SDK client
 * its handle finds, and a social login becomes a binding request.
 */
#include "host/ActivityCallbacks.h"

#include "engine/base/Log.h"
#include "host/BindingSender.h"
#include "host/platform/SdkClient.h"
#include "host/platform/SdkServiceAndroidImpl.h"
#include "protocol/RequestValues.h"
#include "resources/ResourceMgr.h"

void ActivityCallbacks::payCallback(int handle) {
    SdkClient* client = SdkServiceAndroidImpl::shared()->clientForHandle(handle);
    if (!client) return;
    // No outcome is passed in, so each matched handle reports the same code and text.
    client->onOrderEnd(1, ResourceMgr::getText("pay_fail"), {});
}

void ActivityCallbacks::doBinding(const std::string& bindId, const std::string& token, int type, int handler) {
    engine::log("doBinding...1");
    // With handler 0 nothing is sent, so the log shows steps 1 and 3 without 2.
    if (handler != 0) {
        BindingRequest request;
        // fillBinding takes type before token, unlike this method's own parameters.
        RequestValues::fillBinding(request, bindId, type, token, "");
        sendBindingRequest(request, handler);
        engine::log("doBinding...2");
    }
    engine::log("doBinding...3");
}
