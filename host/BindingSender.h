#pragma once
#include <optional>

class BindingRequest;

// Sends a "binding" request to the game server. With a handler, SDKHttpCallback(handler) is to hear the answer
// once the login synchronisation is in the host; until then, and without a handler, the answer is dropped.
void sendBindingRequest(const BindingRequest& request, std::optional<int> handler);
