#include "host/BindingSender.h"

#include "engine/base/Log.h"

// The request channel is not in the host yet: the request is logged (its token only by length) in place of
// being sent.
void sendBindingRequest(const BindingFields& fields, std::optional<int> handler) {
    engine::log(
        "binding request not sent (no request channel): bindId=%s type=%d userId=%lld token=<%zu "
        "characters> nickname=%s figureUrl=%s handler=%s",
        fields.bindId.c_str(), fields.type, static_cast<long long>(fields.userId), fields.token.size(),
        fields.nickname.c_str(), fields.figureUrl.c_str(), handler ? std::to_string(*handler).c_str() : "none");
}
