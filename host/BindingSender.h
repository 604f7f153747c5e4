#pragma once
#include <optional>

class BindingRequest;

// Sends a "binding" request to the game server. With a handler, an SDKHttpCallback(handler) hears the answer (it
// stores the bound profile and the friends); without one (the push service's registration) the answer is dropped.
void sendBindingRequest(const BindingRequest& request, std::optional<int> handler);
