// A message text read by one of the twelve response classes with DeSerialize (the first byte picks the class), then
// written, read back and written again.
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzResponses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    quietEngineLog();
    const std::string exchange = exchangeOf(data[0]);
    ResponseObject response = freshResponse(exchange);
    if (response.mapping->DeSerialize(std::string(reinterpret_cast<const char*>(data) + 1, size - 1))) {
        checkRoundTrip(exchange, response);
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
