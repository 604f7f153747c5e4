#include "host/ActivityCallbacks.h"

#include "engine/base/Log.h"
#include "host/BindingSender.h"
#include "host/SdkClient.h"
#include "host/SdkServiceAndroidImpl.h"
#include "resources/ResourceMgr.h"
#include "store/DatabaseDao.h"

void ActivityCallbacks::payCallback(int handle) {
    SdkClient* client = SdkServiceAndroidImpl::shared()->clientForHandle(handle);
    if (!client) return;
    client->onOrderEnd(1, ResourceMgr::getText("pay_fail"), {});
}

void ActivityCallbacks::doBinding(const std::string& bindId, const std::string& token, int type, int handler) {
    engine::log("doBinding...1");
    if (handler != 0) {
        BindingFields fields;
        fields.bindId = bindId;
        fields.token = token;
        fields.type = type;
        fields.userId = DatabaseDao::getUserId();
        sendBindingRequest(fields, handler);
        engine::log("doBinding...2");
    }
    engine::log("doBinding...3");
}
