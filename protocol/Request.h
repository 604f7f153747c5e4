#pragma once
#include "protocol/CJsonObjectBase.h"

// Base of every request message. Requests are plain objects, usually the sender's locals: the channel writes them
// out while sending, so they may go as soon as send returns.
class Request : public CJsonObjectBase {
public:
    void SetPropertys() override {}
};
