#include "host/PushService.h"

#include "host/BindingSender.h"
#include "store/DatabaseDao.h"

void initBaiduPush() {}

extern "C" void bindBaiduPushInfo(const char* id1, const char* id2, const char* id3) {
    if (!id1) return;
    BindingFields fields;
    fields.bindId = id1;
    fields.token = id2 ? id2 : "";
    fields.type = 107;
    fields.userId = DatabaseDao::getUserId();
    fields.nickname = id3 ? id3 : "";
    sendBindingRequest(fields, std::nullopt);
}
