#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzExchanges.h"
#include "protocol/ResponseFactory.h"
#include "util/TypeUtil.h"

inline std::string exchangeOf(uint8_t first) {
    static const bool ready = (TypeUtil::init(), true);
    (void)ready;
    return kExchanges[first % kExchangeCount];
}

// A fresh, autoreleased response of the exchange's class.
inline ResponseObject freshResponse(const std::string& exchange) {
    return ResponseFactory::create(TypeUtil::getType(exchange + "Response"));
}

// What a response holds, written, read into a fresh one and written again, must come out as the same text:
// otherwise a value the client stores (and sends back) is not the value it read.
inline void checkRoundTrip(const std::string& exchange, const ResponseObject& read) {
    const std::string first = read.mapping->Serialize();
    ResponseObject again = freshResponse(exchange);
    if (!again.mapping->DeSerialize(first)) {
        std::fprintf(stderr, "%s: its own writing does not read back:\n%s", exchange.c_str(), first.c_str());
        std::abort();
    }
    const std::string second = again.mapping->Serialize();
    if (second != first) {
        std::fprintf(stderr, "%s: write-read-write differs:\n%s%s", exchange.c_str(), first.c_str(), second.c_str());
        std::abort();
    }
}
