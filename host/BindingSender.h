#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The fields of a "binding" request as the platform bridge fills them.
struct BindingFields {
    std::string bindId;
    int type = 0;
    int64_t userId = 0;
    std::string token;
    std::string nickname;
    std::string figureUrl;
};

// Sends a "binding" request to the game server. With a handler, a new SDKHttpCallback(handler) hears the answer;
// without one the answer is dropped.
void sendBindingRequest(const BindingFields& fields, std::optional<int> handler);
