/*
 * Packs the push identifiers into a binding request of the push registration type and sends it
 * without a handler.
 */
#include "host/PushService.h"

#include "host/BindingSender.h"
#include "protocol/RequestValues.h"

extern "C" void bindBaiduPushInfo(const char* id1, const char* id2, const char* id3) {
    if (!id1) return;
    BindingRequest request;
    RequestValues::fillBinding(request, id1, RequestValues::kPushRegistration, id2 ? id2 : "", id3 ? id3 : "");
    sendBindingRequest(request, std::nullopt);
}
