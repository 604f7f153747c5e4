#pragma once
#include "engine/base/Object.h"

// The target of an HttpClient's callback: keeps the last response and counts the calls.
struct ResponseReceiver : engine::Object {
    engine::Ref<engine::Object> response;
    int calls = 0;
    void onResponse(engine::Object* r) {
        ++calls;
        response = r;
    }
};
