#pragma once
#include "engine/base/Object.h"
#include "protocol/CJsonObjectBase.h"

// A response object seen both ways: as the engine object handed to callbacks and as the mapping that fills it.
struct ResponseObject {
    engine::Object* object = nullptr;
    CJsonObjectBase* mapping = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// Creates the response classes of the protocol from the type codes of TypeUtil's table.
class ResponseFactory {
public:
    // A new, empty, autoreleased response for code; empty for a code that names no class (0 included).
    static ResponseObject create(int code);
};
