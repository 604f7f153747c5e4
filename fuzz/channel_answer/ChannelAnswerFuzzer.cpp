// A game server's answer body as the channel reads it for one of the twelve exchanges (the first byte picks it),
// then the response it made written, read back and written again.
#include "engine/base/AutoreleasePool.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzResponses.h"
#include "protocol/HttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    quietEngineLog();
    const std::string exchange = exchangeOf(data[0]);
    ResponseObject response =
        HttpClient::readAnswer(exchange, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!response) std::abort();  // every exchange has its class
    checkRoundTrip(exchange, response);
    engine::AutoreleasePool::shared().drain();
    return 0;
}
